// The small prompts of the downloads: the proxy server (232) and the user name and password
// of an HTTP server or proxy (234).
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "control_view.h"
#include "fleetdesk/discovery/proxy_dialog.h"
#include "fleetdesk/discovery/user_prompt.h"
#include "preferences_view_factories.h"

namespace fleetdesk::views {

namespace {

// Asks for the proxy server and port. Both edits write into the dialog's strings at once, so the
// view needs no handlers of its own.
class ProxyView : public ControlDialogView<CProxySetting> {
 public:
  ProxyView(CProxySetting& dialog, QWidget* parent) : ControlDialogView(dialog, parent) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(Add<QLabel>(kProxyServerLabel), 0, 0);
    layout->addWidget(Edit(kProxyServerEdit, Guard(dialog.server)), 0, 1);
    layout->addWidget(Add<QLabel>(kProxyPortLabel), 1, 0);
    // The port stays text here. Six characters bound its length, not its value: 70000 can be typed
    // although ports end at 65535.
    layout->addWidget(Edit(kProxyPortEdit, Guard(dialog.port_text), 6), 1, 1);
    layout->addWidget(Buttons(), 2, 0, 1, 2);
  }
  void ShowStateOf(CProxySetting& dialog) override { ShowControls(dialog); }
};

class UserPromptView : public ControlDialogView<CInputUserInfo> {
 public:
  UserPromptView(CInputUserInfo& dialog, QWidget* parent) : ControlDialogView(dialog, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* note = Add<QLabel>(kUserPromptNote);
    // Without wrapping, a long note would stretch the dialog to the width of one line.
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* grid = new QGridLayout;
    // Edit takes an int limit and treats 0 or less as no limit, so kMaxCharacters must be positive
    // to have an effect.
    const int limit = static_cast<int>(CInputUserInfo::kMaxCharacters);
    grid->addWidget(Add<QLabel>(kUserNameLabel), 0, 0);
    grid->addWidget(Edit(kUserNameEdit, Guard(dialog.user_name), limit), 0, 1);
    grid->addWidget(Add<QLabel>(kUserPasswordLabel), 1, 0);
    // setEchoMode returns nothing, so the edit cannot be passed on to the grid in the same
    // expression; the next line fetches it from widgets_.
    Edit(kUserPasswordEdit, Guard(dialog.password), limit)->setEchoMode(QLineEdit::Password);
    grid->addWidget(widgets_[kUserPasswordEdit], 1, 1);
    layout->addLayout(grid);
    layout->addWidget(Buttons());
  }
  void ShowStateOf(CInputUserInfo& dialog) override { ShowControls(dialog); }
};

}  // namespace

void RegisterPromptViews() {
  winkit::qt::RegisterViewOf<ProxyView, CProxySetting>("proxy-server");
  winkit::qt::RegisterViewOf<UserPromptView, CInputUserInfo>("user-info-prompt");
}

}  // namespace fleetdesk::views
