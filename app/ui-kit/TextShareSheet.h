#pragma once

#include <string>

// The desktop's share sheet for a text (the app's store address): a popup offering to
// copy the text to the clipboard or to send it by e-mail.
class TextShareSheet {
 public:
  static constexpr const char* kTitle = "Share";
  static constexpr const char* kCopy = "Copy link";
  static constexpr const char* kMail = "E-mail";
  static constexpr const char* kCancel = "Cancel";

  static void Show(const std::string& text);
  // The e-mail address the E-mail button opens: no recipient, the text as the body.
  static std::string MailAddress(const std::string& text);
};
