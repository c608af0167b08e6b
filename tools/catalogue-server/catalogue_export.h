// The whole catalogue as a static tree that any static host serves: the files under
// catalogue/files/{svg,pictures,thumbs,icons}/ as the server names them, and every
// query answer as catalogue/api/WORD.json beside its .gz and .br forms (each only where
// the server would send it, so a host choosing by Accept-Encoding sends the server's
// very bytes). A category query naming no category has WORD "cat_id=" (and its story_
// and freestyle_ forms); unknown.json is the body of an unknown query's 400.
// tools/catalogue-server/deploy/ holds an nginx configuration that maps the api.php
// queries onto this tree.
#pragma once

#include <cstddef>
#include <string>

#include "tools/catalogue-server/answer_set.h"

class CatalogueFolder;

namespace catalogue {

using Catalogue = ::CatalogueFolder;

class CatalogueExport {
 public:
  // Writes the tree under folder (created when missing; files of an older export are
  // replaced) with addresses under fileBase, counting the files written. False with
  // error filled on the first file that cannot be written.
  static bool Write(const Catalogue& catalogue, const std::string& fileBase, const AnswerSet::Settings& settings,
                    const std::string& folder, size_t& files, std::string& error);
};

}  // namespace catalogue
