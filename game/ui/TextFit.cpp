/*
 * Compares the label's text in each LateUpdate with the copy kept from the last fit, and measures
 * again only when they differ.
 */
#include "game/ui/TextFit.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

void TextFit::Awake() {
  if (!label) label = gameObject().GetComponent<bl::Text>();
  if (largest <= 0 && label) largest = label->fontSize;
}

void TextFit::LateUpdate() {
  const bl::Text* text = label.Get();
  if (text && (!done_ || text->text != fitted_.get())) Fit();
}

void TextFit::Fit() {
  bl::Text* text = label.Get();
  if (!text) return;
  fitted_ = text->text;
  done_ = true;
  // Full size comes back before measuring, or an already shrunk font would be measured. At size
  // 40, a width of 200 in a room of 150 gives 30.
  text->fontSize = largest;
  const auto* rect = text->gameObject().GetComponent<bl::RectTransform>();
  if (!rect) return;
  const float room = rect->LayoutSize().x;
  const float needed = text->PreferredSize().x;
  if (needed > room && needed > 0) text->fontSize = largest * room / needed;
}
