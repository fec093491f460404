// The GUI's side of the presentation's calls: the hat's commands and the
// main view's images.
#include "gui/cockpit/keys.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "present/hooks.h"

void guiInstallPresentHooks() {
    static const PresentGuiHooks hooks = {
        .hatAction = guiHatAction,
        .viewImagesGone =
            [] {
                if (gGuiWidgetsState.guiMainView)
                    gGuiWidgetsState.guiMainView->image = gGuiWidgetsState.guiMainView->imageAlt = nullptr;
                gGuiWidgetsState.guiFullView.image = gGuiWidgetsState.guiFullView.imageAlt = nullptr;
            },
    };
    P3DSetGuiHooks(&hooks);
}
