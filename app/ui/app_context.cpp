/*
 * Takes in a favourites list only when its text differs, storing it before a living owner's
 * callback runs.
 */
#include "app/ui/app_context.h"

namespace pollora {

void AppContext::replaceFavourites(Favourites list) {
  if (list.text() == lists.favourite_draw.text()) return;
  lists.favourite_draw = std::move(list);
  if (favouritesShown.replaced && !favouritesShown.owner.expired()) favouritesShown.replaced();
}

}  // namespace pollora
