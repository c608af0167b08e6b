/*
 * Offers a text through a popup whose actions either copy it, open a mail address built from it,
 * or cancel. The copy is logged only when the clipboard call reports success.
 */
#include "app/ui-kit/TextShareSheet.h"

#include <memory>

#include "app/ui-kit/PopupManager.h"
#include "app/common/MailText.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/device/device.h"

std::string TextShareSheet::MailAddress(const std::string& text) {
  // Both parts are escaped because a raw & in the text would end the body and start another mail
  // field.
  return "mailto:?subject=" + MailText::Escape(engine::Application::ProductName()) +
         "&body=" + MailText::Escape(text);
}

void TextShareSheet::Show(const std::string& text) {
  Popup popup;
  popup.title = Tr(kTitle);
  popup.message = text;
  PopupAction copy;
  copy.name = Tr(kCopy);
  // The text is captured by value, since the button is pressed after Show has returned.
  copy.action = [text] {
    if (engine::Device::CopyToClipboard(text)) engine::Log::Info("[Share] Copied to the clipboard: " + text);
  };
  popup.AddAction(std::move(copy));
  PopupAction mail;
  mail.name = Tr(kMail);
  mail.action = [text] { engine::Device::OpenURL(MailAddress(text)); };
  popup.AddAction(std::move(mail));
  PopupAction cancel;
  cancel.name = Tr(kCancel);
  cancel.colorCode = ColorCode::CC_ORANGE;
  cancel.actionType = ActionType::No;
  popup.AddAction(std::move(cancel));
  std::make_shared<PopupManager>()->Show(popup, true);
}
