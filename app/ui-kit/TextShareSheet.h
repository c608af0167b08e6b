#pragma once

#include <string>

#include "app/common/Translate.h"

// The desktop's share sheet for a text (the app's store address): a popup offering to
// copy the text to the clipboard or to send it by e-mail.
class TextShareSheet {
 public:
  static constexpr const char* kTitle = TrNoop("Share");
  static constexpr const char* kCopy = TrNoop("Copy link");
  static constexpr const char* kMail = TrNoop("E-mail");
  static constexpr const char* kCancel = TrNoop("Cancel");

  static void Show(const std::string& text);
  // The e-mail address the E-mail button opens: no recipient, the text as the body.
  static std::string MailAddress(const std::string& text);
};
