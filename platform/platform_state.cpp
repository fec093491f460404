/*
 * Holds the one platform record, gives the screen surface and force-feedback spring the
 * field-by-field equality their base records lack, and resets the floor by first closing what it
 * holds open (films, film window, sound slots, force feedback, the three display drivers) and then
 * assigning a fresh record.
 */
#include "platform/platform_state.h"

#include <cstring>

#include "platform/video.h"
#include "platform/video_detail.h"

PlatformState gPlatformState;

PlatformState::PlatformState() = default;

bool PlatformScreenSurface::operator==(const PlatformScreenSurface &o) const {
    // Pixels compare by address, not by content.
    return pixels == o.pixels && width == o.width && height == o.height && hotX == o.hotX && hotY == o.hotY &&
           pitch == o.pitch && bytesPerPixel == o.bytesPerPixel;
}

bool PlatformSpringEffect::operator==(const PlatformSpringEffect &o) const {
    return kind == o.kind && duration == o.duration && samplePeriod == o.samplePeriod && gain == o.gain &&
           triggerButton == o.triggerButton && axisX == o.axisX && axisY == o.axisY && direction == o.direction &&
           hasEnvelope == o.hasEnvelope && attackLevel == o.attackLevel && attackTime == o.attackTime &&
           fadeLevel == o.fadeLevel && fadeTime == o.fadeTime && magnitude == o.magnitude &&
           std::memcmp(condition, o.condition, sizeof condition) == 0;
}

void ResetPlatformState() {
    // Quietly, and without a call up: the floors above are reset on their
    // own, and nothing is drawn or heard any more.
    film::CloseAllFilms();
    VideoWindowClose();
    SoundForgetSlots();
    ffRelease();
    DisplayDDrawClose();
    DisplayGdiClose();
    Display3dRelease();
    Display3dRestoreEnvironment();
    // Comes last: the closing calls above work from the old record's handles, such as the effects
    // listed in liveEffects.
    gPlatformState = PlatformState{};
}
