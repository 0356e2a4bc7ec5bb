/*
 * Joins labels and values of the list's first draw into one text; a missing field adds nothing.
 */
#include "app/logic/share_text.h"

#include "app/logic/match_toto.h"
#include "app/logic/translations.h"

namespace pollora {

std::string totoShareText(const RecordList& totoDraws, Language lang) {
  // Without this, at(0) would give an empty record and the text would be labels without values.
  if (totoDraws.size() == 0) return "";
  const auto draw = totoDraws.at(0);
  std::string text = translate(TextKey::DrawNumber, lang) + displayText(draw, "draw_no") + " " +
                     translate(TextKey::DrawDate, lang) + displayText(draw, "draw_date") + " ";
  for (int i = 1; i <= 6; ++i) text += displayText(draw, totoKey(i)) + "+";
  // The additional number is named in English in every language.
  text += "+ (Additional Number: " + displayText(draw, totoKey(7)) + ")";
  return text;
}

}  // namespace pollora
