// The ui module: a retained widget tree on the scene model, headless; a drawing backend plugs in later.
//
// Build a screen from components on game objects under a Canvas:
//   GameObject& root = GameObject::Create("HUD");
//   root.AddComponent<Canvas>(); root.AddComponent<CanvasScaler>();          the screen, scaled
//   GameObject& play = GameObject::Create("Play"); play.transform().SetParent(&root.transform(), false);
//   play.AddComponent<Image>(); auto& b = play.AddComponent<Button>();      a graphic makes the RectTransform
//   b.onClick.AddListener([] { ... });
//
// What is where
//   RectTransform            anchors, pivot, size, anchored position; world position = screen pixels
//   Canvas, CanvasScaler     the screen rectangle, sorting, reference resolution and match
//   CanvasGroup              alpha, interactable and raycast blocking for a subtree
//   Image, Text, UIObject3D  what is drawn (Graphic); RichText for "<color>" tags
//   Button, Toggle, ToggleGroup, Slider, TextField   what is operated (Selectable)
//   ScrollView, RectMask     scrolling content, clipped to a viewport
//   ScrollSnap               the pager with snapping and page dots
//   HorizontalLayoutGroup, VerticalLayoutGroup, GridLayoutGroup   children placed in the layout pass
//   UISystem                 screen size, layout pass, hit testing, input, draw list, backend
//   UIEvent                  the rules of widget events (qb::Event): a throwing listener is logged
//   UILayoutReader           builds a widget tree from a JSON layout (content files)
// Widget properties that tweens and animator clips drive (alpha, colour, anchored position, scale through
// the Transform, fill amount, slider value) all have plain setters.
#pragma once

#include "platform/base/RichText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UIObject3D.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/VerticalLayoutGroup.h"
