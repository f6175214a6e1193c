// Screens for the game's test worlds: stand-in screens registered as templates, the screen manager opening
// screens from the registered templates, and the check that an open screen's panel and all its parts lie on the
// screen.
//
//   RegisterStandInScreen<TestSkinDialog>("SkinDialog");   a popup built from the test's own component
//   OpenScreensFromTemplates();                           screens without a template fail to open, as in the game
//   ExpectPanelOnScreen(*opened);                         "Panel" inside the canvas, every part inside "Panel"
//
// Header only: the programs that include it link the game library.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayoutReader.h"
#include "platform/ui/UISystem.h"
#include "support/ui/ScreenRects.h"
#include "ui/BaseUIComp.h"
#include "ui/CanvasManager.h"
#include "ui/ScreenTemplates.h"

namespace quorble::test {

// Registers `identifier` as a unique screen on `layer` built from a bare object with component T (filling the
// screen when `fullScreen`).
template <typename T>
void RegisterStandInScreen(const std::string& identifier, eUILayer layer = eUILayer::Popup, bool fullScreen = false) {
    ScreenTemplates::Register(identifier, {layer, true, false},
                              [identifier, fullScreen](qb::Scene& scene) -> qb::GameObject& {
                                  qb::GameObject& go = scene.CreateObject(identifier);
                                  qb::RectTransform& rect = go.AddComponent<qb::RectTransform>();
                                  if (fullScreen) rect.SetFullScreen();
                                  go.AddComponent<T>();
                                  return go;
                              });
}

// Screens open from the registered templates; one without a template fails to load, as the asset front's does.
inline void OpenScreensFromTemplates() {
    CanvasManager::SetTemplateSource([](std::string key) -> qb::Task<ScreenTemplateLoad> {
        std::shared_ptr<const ScreenTemplate> found = ScreenTemplates::Find(key);
        co_return ScreenTemplateLoad{found ? ScreenTemplateLoad::Status::Succeeded : ScreenTemplateLoad::Status::Failed,
                                     found};
    });
}

// Expects the open screen's "Panel" inside the screen and every active graphic below it inside the panel (the
// pages of a pager named `pager` against the pager's own rectangle).
inline void ExpectPanelOnScreen(BaseUIComp& opened, std::string_view pager = {}) {
    qb::UISystem::UpdateLayout();
    const qb::UIRect screen{{0, 0}, CanvasManager::UICanvas()->PixelSize()};
    const qb::UIRect panel = qb::test::ScreenRectOf(opened.gameObject(), "Panel");
    EXPECT_TRUE(qb::test::RectInside(panel, screen)) << "the panel fits the portrait screen";
    qb::GameObject* panelObject = qb::UILayoutReader::FindPath(opened.gameObject(), "Panel");
    if (!panelObject) return;
    EXPECT_EQ(qb::test::FirstGraphicOutside(panelObject->transform(), panel, "Panel", pager), "")
        << "every part inside the panel";
}

}  // namespace quorble::test
