#pragma once

#include <string>

// Text for "mailto:" addresses, shared by the settings screen's mails and the text
// share sheet.
namespace MailText {

// Percent-encodes text for a "mailto:" address: UTF-8, every reserved byte escaped,
// spaces as "%20" (mail programs show a "+" as it stands).
std::string Escape(const std::string& text);

}  // namespace MailText
