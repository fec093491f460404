// The comms arm: a panel that slides in (a clip played into its own buffer)
// while the dialogue runs and shows the speaker; the crew speaker's portrait
// clips.
#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/pictures/picture.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "RES/util.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/station.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "platform/smack.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "present/views.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "world/flight/docking.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/records.h"

const char *const kCrewNames[kCrewCount] = {"Wingman", "Helm", "Tactical", "Engineer", "Comms", "Doctor", "Marine"};

namespace {

// The crew's clip prefixes, then the default portrait's: the bridge of a
// ship that is not ours, for every other speaker.
const char kCrewPrefixes[kCrewCount + 1] = {'w', 'h', 't', 'e', 'c', 'd', 'm', 'x'};
const char *const kClipKinds[13] = {"lookup",  "lookdown", "work1", "work2", "work3", "listen1", "listen2",
                                    "listen3", "listen4",  "talk1", "talk2", "talk3", "talk4"};
constexpr int kModeFirst[3] = {2, 5, 9}, kModeCount[3] = {3, 4, 4};

bool PortraitBuffer(int width, int height, int bpp) {
    if (gGuiCockpitState.portraitPixels && gGuiCockpitState.portraitPicture.width == width &&
        gGuiCockpitState.portraitPicture.height == height && gGuiCockpitState.portraitPicture.bytesPerPixel == bpp)
        return true;
    std::free(gGuiCockpitState.portraitPixels);
    gGuiCockpitState.portraitPixels = static_cast<uint8_t *>(std::calloc(size_t(width) * height * bpp, 1));
    if (!gGuiCockpitState.portraitPixels) return false;
    gGuiCockpitState.portraitPicture = Surface{
        gGuiCockpitState.portraitPixels, int16_t(width), int16_t(height), 0, 0, int16_t(width * bpp), int16_t(bpp)};
    return true;
}

// The portraits' own draw of the runtime's 15-bit generator: which clip an
// inset shows next must not move the world's shared sequence, or a mission
// would play otherwise whenever a speaker's films are in the data or not.
int PortraitRandom() {
    uint32_t &state = gGuiCockpitState.portraitRandom;
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
}

// A clip of the video folder; null when it is missing (it is then skipped).
Smack *OpenClip(const char *name) { return SmackOpenByName(name); }

void Close(Smack *&clip) {
    if (clip) SmackClose(clip);
    clip = nullptr;
}

// Decodes the clip's next due frame into the arm buffer; false once it has
// shown its last frame.
bool StepClip(Smack *clip, Surface *into) {
    if (!clip) return false;
    if (SmackWait(clip) != 0) return true;
    if (into && into->pixels)
        SmackToBuffer(clip, 0, 0, into->pitch, into->height, into->pixels,
                      SurfaceBytesPerPixel(into) == 2 ? kSmackBufferRgb565 : 0);
    SmackDoFrame(clip);
    if (clip->FrameNum + 1 >= clip->Frames) return false;
    SmackNextFrame(clip);
    return true;
}

bool EnsureBuffer() {
    const Surface *screen = guiScreen();
    const int bpp = screen ? SurfaceBytesPerPixel(screen) : (gCoreState.options.BytesPerPixel == 2 ? 2 : 1);
    // A buffer of another depth (the display changed) is made again.
    if (gGuiCockpitState.armPixels && gGuiCockpitState.arm.bytesPerPixel == bpp) return true;
    std::free(gGuiCockpitState.armPixels);
    gGuiCockpitState.armPixels = static_cast<uint8_t *>(std::calloc(size_t(kComArmWidth) * kComArmHeight * bpp, 1));
    if (!gGuiCockpitState.armPixels) return false;
    gGuiCockpitState.arm = Surface{gGuiCockpitState.armPixels,  kComArmWidth, kComArmHeight, 0, 0,
                                   int16_t(kComArmWidth * bpp), int16_t(bpp)};
    return true;
}

// The panel under the arm, from the screen, so the clip slides over it.
void CopyBackground() {
    const Surface *s = guiScreen();
    if (!s || !s->pixels || !gGuiCockpitState.armPixels ||
        SurfaceBytesPerPixel(s) != gGuiCockpitState.arm.bytesPerPixel)
        return;
    const int bpp = gGuiCockpitState.arm.bytesPerPixel;
    for (int row = 0; row < kComArmHeight; ++row) {
        const int sy = gGuiSharedState.comArmY + row;
        if (sy < 0 || sy >= s->height) continue;
        for (int col = 0; col < kComArmWidth; ++col) {
            const int sx = gGuiSharedState.comArmX + col;
            if (sx < 0 || sx >= s->width) continue;
            std::memcpy(gGuiCockpitState.armPixels + size_t(row) * gGuiCockpitState.arm.pitch + size_t(col) * bpp,
                        s->pixels + size_t(sy) * s->pitch + size_t(sx) * bpp, size_t(bpp));
        }
    }
}

Raster *ScriptRaster(const char *name) {
    ResourceHandle *h = static_cast<ResourceHandle *>(GetScriptSymbolValue(name));
    if (!h || h < gRes.RESMAN.handles || h >= gRes.RESMAN.handles + ResourceHandleCount) return nullptr;
    return guiRaster(h);
}

// While a line is spoken the strut's lights run (a frame every 25
// centiseconds); while the arm waits for the player they are out.
Raster *ArmSprite() {
    if (gGuiCockpitState.armPictures[1]) {
        if (gGuiCockpitState.speakerClipMode != 2)
            return gGuiCockpitState.armPictures[0] ? gGuiCockpitState.armPictures[0] : gGuiCockpitState.armPictures[1];
        Raster *frame = gGuiCockpitState.armPictures[1 + (gCoreState.frame.dunGameClock / 25) % 3];
        return frame ? frame : gGuiCockpitState.armPictures[1];
    }
    return ScriptRaster("COMArm");
}

void BlitArm() {
    Surface *s = guiScreen();
    if (s && gGuiCockpitState.armPixels && SurfaceBytesPerPixel(s) == gGuiCockpitState.arm.bytesPerPixel) {
        BlitSurface(s, &gGuiCockpitState.arm, gGuiSharedState.comArmX, gGuiSharedState.comArmY);
        // The read-outs under the arm draw again when it goes.
        guiNoteDrawnPlace(gGuiSharedState.comArmX, gGuiSharedState.comArmY, gGuiSharedState.comArmX + kComArmWidth - 1,
                          gGuiSharedState.comArmY + kComArmHeight - 1);
    }
}

void Open() {
    if (gPresentState.guiFullScreen) guiLeaveFullScreen();
    if (!EnsureBuffer()) return;
    CopyBackground();
    Close(gGuiCockpitState.armOpening);
    Close(gGuiCockpitState.armClosing);
    gGuiCockpitState.armOpening = OpenClip("NAVArmIn.smk");
    // Without its film the arm is out at once.
    gGuiWidgetsState.guiComArmOpen = 1;
    gGuiCockpitState.comArmShown = 0;
}

// The arm's own windows sit in the arm, which keeps its size in every
// mode at the screen's bottom right: they are placed from their 640x480
// place in the arm's corner of that screen.
constexpr int kArm640X = 640 - kComArmWidth, kArm640Y = 480 - kComArmHeight;
void PlaceInArm(GuiWindow *w) {
    const Surface *s = guiScreen();
    const int W = s ? s->width : 640, H = s ? s->height : 480;
    if (!w || (W == 640 && H == 480)) return;
    int x = w->x, y = w->y, width = w->w, height = w->h;
    if (gGuiWidgetsState.guiCentreMode) {
        x -= (W - 640) / 2;
        y -= (H - 480) / 2;
    } else {
        x = int(std::lround(x * 640.0 / W));
        y = int(std::lround(y * 480.0 / H));
        width = int(std::lround(width * 640.0 / W));
        height = int(std::lround(height * 480.0 / H));
    }
    if (x < kArm640X || y < kArm640Y) return;
    w->x = int16_t(gGuiSharedState.comArmX + x - kArm640X);
    w->y = int16_t(gGuiSharedState.comArmY + y - kArm640Y);
    w->w = int16_t(width);
    w->h = int16_t(height);
}

// The arm's area takes clicks while the arm is out, so that none reaches
// the panel it covers.
uint8_t ArmHit(GuiWindow *window, int x, int y) {
    return (gGuiWidgetsState.guiComArmOpen || gGuiCockpitState.armOpening || gGuiCockpitState.armClosing) &&
           guiPointInWindow(window, x, y);
}

void ArmButton(GuiWindow *) { guiToggleComArm(); }
void ArmIn(GuiWindow *) { guiCloseComArm(); }

}  // namespace

void guiPlaceInArm(GuiWindow *window) { PlaceInArm(window); }

void guiToggleComArm() {
    SoundPlay(28, 0, 0, 0, 0);
    if (!gGuiWidgetsState.guiComArmOpen) {
        Open();
        return;
    }
    dunClearDialogue();
    gGuiCockpitState.comArmShown = 0;
    Close(gGuiCockpitState.armOpening);
    Close(gGuiCockpitState.armClosing);
    gGuiCockpitState.armClosing = OpenClip("NAVArmOu.smk");
    // Without its closing clip the arm goes at once.
    if (!gGuiCockpitState.armClosing) {
        gGuiWidgetsState.guiComArmOpen = 0;
        guiMarkRedraw();
    }
}

void guiCloseComArm() {
    if (gGuiWidgetsState.guiComArmOpen) guiToggleComArm();
}

void guiCloseComArmVideos() {
    const bool wasOut = gGuiWidgetsState.guiComArmOpen || gGuiCockpitState.armOpening || gGuiCockpitState.armClosing;
    Close(gGuiCockpitState.armOpening);
    Close(gGuiCockpitState.armClosing);
    gGuiWidgetsState.guiComArmOpen = 0;
    gGuiCockpitState.comArmShown = 0;
    if (wasOut) guiMarkRedraw();
}

void guiComArmStandUp() {
    if (!gGuiWidgetsState.guiComArmOpen) return;
    guiCloseComArmVideos();
    gGuiCockpitState.comArmReopen = 1;
    guiMarkRedraw();
}

void guiComLoadArmPictures() {
    static const char *const kNames[4] = {"COMArmNull", "COMArmA0", "COMArmA1", "COMArmA2"};
    for (int i = 0; i < 4; ++i) gGuiCockpitState.armPictures[i] = ScriptRaster(kNames[i]);
}

void guiDrawComArmWindow(GuiWindow *window) {
    if (gGuiCockpitState.comArmReopen) {
        if (!gGuiWidgetsState.guiComArmOpen && dunIsDialoguePlaying(nullptr)) Open();
        gGuiCockpitState.comArmReopen = 0;
    }
    Surface *s = guiScreen();
    if (gGuiCockpitState.armOpening) {
        if (!StepClip(gGuiCockpitState.armOpening, &gGuiCockpitState.arm)) Close(gGuiCockpitState.armOpening);
    } else if (gGuiCockpitState.armClosing) {
        if (!StepClip(gGuiCockpitState.armClosing, &gGuiCockpitState.arm)) {
            Close(gGuiCockpitState.armClosing);
            gGuiWidgetsState.guiComArmOpen = 0;
            gGuiCockpitState.comArmShown = 0;
            guiMarkRedraw();
        }
    }
    // The arm covers the panel under it every frame it is out.
    if (gGuiCockpitState.armOpening || gGuiCockpitState.armClosing || gGuiWidgetsState.guiComArmOpen) BlitArm();
    if (gGuiWidgetsState.guiComArmOpen && !gGuiCockpitState.armOpening && !gGuiCockpitState.armClosing && s) {
        guiDrawSpeakerInset(gGuiSharedState.comArmInner.left, gGuiSharedState.comArmInner.top,
                            gGuiSharedState.comArmInner.right, gGuiSharedState.comArmInner.bottom);
        if (Raster *sprite = ArmSprite())
            BlitSpriteClipped(s, AsSurface(sprite), &gGuiSharedState.comArmScreen, gGuiSharedState.comArmX,
                              gGuiSharedState.comArmY);
        gGuiCockpitState.comArmShown = 1;
    }
    if (gGuiCockpitState.comArmShown && !dunIsDialoguePlaying(nullptr)) guiToggleComArm();
    if (window) guiReload(window);
}

void guiDrawComArm() {
    if (!(gGuiCockpitState.armOpening || gGuiCockpitState.armClosing) || !gGuiCockpitState.armPixels) return;
    if (gGuiSharedState.guiScreen && gGuiSharedState.guiScreen->name &&
        !std::strcmp(gGuiSharedState.guiScreen->name, "OptionScreen"))
        return;
    BlitArm();
}

void guiBindComArmSet(const char *prefix) {
    // A speaker list of an earlier start is gone with its screen.
    if (gGuiCockpitState.guiChoiceWindow && !guiLiveWindow(gGuiCockpitState.guiChoiceWindow))
        gGuiCockpitState.guiChoiceWindow = nullptr;
    char name[40];
    const auto named = [&](const char *part) {
        std::snprintf(name, sizeof name, "%s%s", prefix, part);
        return name;
    };
    // The windows of the open arm show with it.
    const auto inArm = [](GuiWindow *w) {
        if (!w) return;
        PlaceInArm(w);
        w->visible = &gGuiCockpitState.comArmShown;
        w->flags |= GuiFlag::Visibility;
    };
    if (GuiWindow *w = guiBindDraw(named("ComArmDummy"), guiDrawComArmWindow)) {
        PlaceInArm(w);
        w->hitTest = ArmHit;
    }
    if (GuiWindow *w = guiBindDraw(named("DialogueWindow"), guiDrawDialogueSpeakers)) {
        w->onActivate = guiClickDialogueSpeakers;
        gGuiCockpitState.guiChoiceWindow = w;
        inArm(w);
    }
    static const char *const kReplies[5] = {"ComButA", "ComButB", "ComButC", "ComButD", "ComButE"};
    for (int i = 0; i < 5; ++i)
        if (GuiWindow *w = guiBindDraw(named(kReplies[i]), guiDrawDialogueChoice)) {
            w->onActivate = guiClickDialogueChoice;
            w->value = float(i);
            inArm(w);
        }
    inArm(guiBindDraw(named("ComArmArm"), guiClearDialogueChoice));
    inArm(guiBindActivate(named("ComArmIn"), ArmIn));
    // The panel's button that brings the arm out, lit while it is.
    guiBindActivate(named("ComArmOut"), ArmButton);
    guiLightByFlag(name, &gGuiWidgetsState.guiComArmOpen);
}

// ---- Crew speaker -------------------------------------------------------------------------

void guiSetSpeaker(const char *name) {
    // The dialogues of the other languages name the crew in their words.
    static const char *const kOtherNames[2][kCrewCount] = {
        {"Ailier", "Barre", "Tactique", "Ing\xE9nieur", "Transmissions",
         "M\xE9"
         "decin",
         "Fusilier"},
        {"Rottenflieger", "Steuer", "Taktik", "Ingenieur", "Funk", "Arzt", "Marinesoldat"}};
    int16_t found = -1;
    for (int i = 0; name && i < kCrewCount; ++i)
        if (!strcasecmp(name, kCrewNames[i]) || !strcasecmp(name, kOtherNames[0][i]) ||
            !strcasecmp(name, kOtherNames[1][i]))
            found = int16_t(i);
    // Another speaker shows the default portrait, from its first clip.
    if (found == gGuiCockpitState.speakerIndex && gGuiCockpitState.speakerClip >= 0) return;
    gGuiCockpitState.speakerIndex = found;
    gGuiCockpitState.speakerClip = 0;
    gGuiCockpitState.speakerStartCount = 4;
}

int16_t guiNextSpeakerClip() {
    if (gGuiCockpitState.speakerClipMode > 2) return -1;
    if (gGuiCockpitState.speakerClipMode == 1 && --gGuiCockpitState.speakerStartCount <= 0) {
        gGuiCockpitState.speakerClipMode = 0;
        gGuiCockpitState.speakerStartCount = 4;
        gGuiCockpitState.speakerClip = gGuiCockpitState.speakerLastClip = 1;
        return 1;
    }
    const int mode = gGuiCockpitState.speakerClipMode;
    int clip = kModeFirst[mode] + PortraitRandom() % kModeCount[mode];
    if (clip == gGuiCockpitState.speakerLastClip) {
        ++clip;
        if (clip >= kModeFirst[mode] + kModeCount[mode]) clip = kModeFirst[mode];
    }
    gGuiCockpitState.speakerClip = gGuiCockpitState.speakerLastClip = int16_t(clip);
    return gGuiCockpitState.speakerClip;
}

void guiSpeakerClipName(int crew, int clip, char *out, int size) {
    if (size <= 0) return;
    out[0] = 0;
    if (crew < 0 || crew > kCrewCount || clip < 0 || clip >= 13) return;
    const char *kind = crew == 0 && clip == 0 ? "approachcamera" : kClipKinds[clip];
    std::snprintf(out, size_t(size), "\\%c_%s.smk", kCrewPrefixes[crew], kind);
}

namespace {

// The speaking object's view through the speaker camera, rendered into the
// inset's place on the screen and kept; false when nothing could be drawn
// (no camera, no scene).
bool RenderSpeakerView(SceneItem *speaker, Surface *s, int x0, int y0, int x1, int y1) {
    SceneItem *camera = gPresentState.dunViewCamera;
    if (!camera || !camera->avatar || !camera->sim || !gPresentState.p3d.screen) return false;
    // The camera looks at the speaker for this one picture; its own subject
    // (the other half of a split ship) comes back after.
    SceneItem *const subject = camera->avatar->subject;
    camera->avatar->subject = speaker;
    CameraLookAtObject(camera);
    SceneItem *cell = camera;
    static const char kOwner = 0;  // the inset's view buffers, apart from every window's
    P3DPane pane = {&kOwner, int16_t(x0), int16_t(y0), int16_t(x1 - x0 + 1), int16_t(y1 - y0 + 1), &cell,
                    nullptr, nullptr,     nullptr};
    const uint8_t noHud = gPresentState.viewNoHud, secondary = gPresentState.viewSecondary;
    gPresentState.viewNoHud = gPresentState.viewSecondary = 1;
    P3DDrawViewWindow(&pane);
    gPresentState.viewNoHud = noHud;
    gPresentState.viewSecondary = secondary;
    camera->avatar->subject = subject;
    // The picture is kept at the inset's size.
    const int bpp = SurfaceBytesPerPixel(s), w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (!gGuiCockpitState.speakerViewPixels || gGuiCockpitState.speakerView.width != w ||
        gGuiCockpitState.speakerView.height != h || gGuiCockpitState.speakerView.bytesPerPixel != bpp) {
        std::free(gGuiCockpitState.speakerViewPixels);
        gGuiCockpitState.speakerViewPixels = static_cast<uint8_t *>(std::calloc(size_t(w) * h * bpp, 1));
        if (!gGuiCockpitState.speakerViewPixels) return false;
        gGuiCockpitState.speakerView =
            Surface{gGuiCockpitState.speakerViewPixels, int16_t(w), int16_t(h), 0, 0, int16_t(w * bpp), int16_t(bpp)};
    }
    for (int row = 0; row < h; ++row)
        std::memcpy(gGuiCockpitState.speakerViewPixels + size_t(row) * gGuiCockpitState.speakerView.pitch,
                    s->pixels + size_t(y0 + row) * s->pitch + size_t(x0) * bpp, size_t(w) * bpp);
    return true;
}

// The kept view in an inset of any size: centred, cut to the inset.
void ShowSpeakerView(Surface *s, int x0, int y0, int x1, int y1) {
    const int bpp = gGuiCockpitState.speakerView.bytesPerPixel, w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (!gGuiCockpitState.speakerViewPixels || bpp != SurfaceBytesPerPixel(s)) return;
    const int dx = (w - gGuiCockpitState.speakerView.width) / 2, dy = (h - gGuiCockpitState.speakerView.height) / 2;
    for (int row = 0; row < h; ++row) {
        const int sy = row - dy;
        if (sy < 0 || sy >= gGuiCockpitState.speakerView.height) continue;
        const int from = std::max(0, -dx), to = std::min<int>(gGuiCockpitState.speakerView.width, w - dx);
        if (to <= from) continue;
        std::memcpy(
            s->pixels + size_t(y0 + row) * s->pitch + size_t(x0 + dx + from) * bpp,
            gGuiCockpitState.speakerViewPixels + size_t(sy) * gGuiCockpitState.speakerView.pitch + size_t(from) * bpp,
            size_t(to - from) * bpp);
    }
}

}  // namespace

SceneItem *guiSpeakerObject() {
    if (gGuiCockpitState.speakerIndex >= 0 && gGuiCockpitState.speakerIndex < kCrewCount) return nullptr;
    SceneItem *o = gScriptDialogueState.dialogueSpeaking;
    // An object that went while it spoke is no speaker any more.
    if (!o || !(o->flags & SceneFlag::InUse) || !o->sim) return nullptr;
    return o;
}

void guiDrawSpeakerInset(int x0, int y0, int x1, int y1) {
    Surface *s = guiScreen();
    if (!s || !dunIsDialoguePlaying(nullptr)) return;
    const int bpp = SurfaceBytesPerPixel(s);
    if (x0 < 0 || y0 < 0 || x1 >= s->width || y1 >= s->height || x1 < x0 || y1 < y0) return;
    // Another ship speaking: docked to the controlled object it shows
    // nothing; a contact shows as the camera sees it, drawn once and shown
    // again while it speaks on.
    if (SceneItem *speaker = guiSpeakerObject()) {
        if (gWorldObjectsState.dunControlledObject &&
            dunGetDockedPartner(speaker, gWorldObjectsState.dunControlledObject))
            return;
        if (dunIsContact(speaker)) {
            const uint32_t handle = dunHandleOf(speaker);
            if (handle == gGuiCockpitState.speakerDrawn || RenderSpeakerView(speaker, s, x0, y0, x1, y1)) {
                gGuiCockpitState.speakerDrawn = handle;
                ShowSpeakerView(s, x0, y0, x1, y1);
                // A portrait shown after it starts afresh.
                Close(gGuiCockpitState.portrait);
                gGuiCockpitState.portraitClip = -1;
                gGuiCockpitState.portraitOf = -1;
                return;
            }
        }
    } else {
        gGuiCockpitState.speakerDrawn = 0;
    }
    // A crew member's portrait, or the default one for any other speaker.
    const int portrait = gGuiCockpitState.speakerIndex >= 0 && gGuiCockpitState.speakerIndex < kCrewCount
                             ? gGuiCockpitState.speakerIndex
                             : kCrewCount;
    if (gGuiCockpitState.speakerClip >= 0 &&
        (gGuiCockpitState.speakerClip != gGuiCockpitState.portraitClip || portrait != gGuiCockpitState.portraitOf)) {
        Close(gGuiCockpitState.portrait);
        char name[64];
        guiSpeakerClipName(portrait, gGuiCockpitState.speakerClip, name, sizeof name);
        gGuiCockpitState.portrait = OpenClip(name);
        // Without the clip the screen goes dark rather than keep another face.
        if (!gGuiCockpitState.portrait && gGuiCockpitState.portraitPixels && portrait != gGuiCockpitState.portraitOf)
            std::memset(gGuiCockpitState.portraitPixels, 0,
                        size_t(gGuiCockpitState.portraitPicture.pitch) * gGuiCockpitState.portraitPicture.height);
        gGuiCockpitState.portraitClip = gGuiCockpitState.speakerClip;
        gGuiCockpitState.portraitOf = portrait;
    }
    // The clip's frames come when due; the portrait keeps its last one, as
    // the arm and the view are drawn again every frame under it.
    if (gGuiCockpitState.portrait && PortraitBuffer(x1 - x0 + 1, y1 - y0 + 1, bpp)) {
        if (!StepClip(gGuiCockpitState.portrait, &gGuiCockpitState.portraitPicture)) {
            Close(gGuiCockpitState.portrait);
            gGuiCockpitState.portraitClip = -1;
            if (guiNextSpeakerClip() < 0) gGuiCockpitState.speakerClip = 0;
        }
    }
    if (gGuiCockpitState.portraitPixels && gGuiCockpitState.portraitPicture.bytesPerPixel == bpp)
        BlitSurface(s, &gGuiCockpitState.portraitPicture, x0, y0);
}

// Over the view without panels, the speaker shows in a framed box at the top
// right while a line plays; with the panels it is in the comms arm.
void guiDrawCockpitOverlay() {
    Surface *s = guiScreen();
    if (!s || !gPresentState.guiFullScreen || !dunIsDialoguePlaying(nullptr)) return;
    const int x0 = s->width - 160, y0 = 10, x1 = x0 + 139, y1 = y0 + 119;
    guiDrawFrame(s, GuiColour::Highlight, x0, y0, x1, y1);
    guiDrawSpeakerInset(x0 + 1, y0 + 1, x1 - 1, y1 - 1);
}
