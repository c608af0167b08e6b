#pragma once

#include "app/catalogue/CatalogueFolder.h"

namespace catalogue {

// The server reads its catalogue folder with the game's reader, so the answers it sends
// and the ones the installed game makes for itself come from one piece of code.
using Catalogue = ::CatalogueFolder;

}  // namespace catalogue
