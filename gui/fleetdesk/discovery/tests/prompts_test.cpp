// The prompts of the downloads: the proxy server record and the HTTP user-name prompt.
#include <cstring>

#include "fleetdesk/discovery/proxy_dialog.h"
#include "fleetdesk/discovery/user_prompt.h"
#include "preferences_test_support.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;

// Drives the proxy dialog through EditProxy with modal answers queued beforehand, and also by
// calling Prepare, OnInitDialog and OnOk directly, as is done for the user prompt without Prepare.
// The record fills the dialog's fields when it opens, and an accepted OK writes them back, with
// the server name cut to 255 bytes.
TEST_F(PreferencesTest, TheProxyDialogWritesTheRecordBackOnlyOnOk) {
  ProxyServer proxy{};
  std::strcpy(proxy.server, "proxy.example.test");
  proxy.port = 3128;
  ui_.AnswerModal("proxy-server", PlayThenOk<CProxySetting>([](CProxySetting& d) {
                    EXPECT_EQ(d.server, u"proxy.example.test");
                    EXPECT_EQ(d.port_text, u"3128");
                    d.server.assign(300, u'p');
                    // One above the largest port, 65535.
                    d.port_text = u"65536";
                    EXPECT_FALSE(d.OnOk());   // the range message; the person corrects it
                    // Port 0 is accepted. The long server name set above is still in the field
                    // when OK comes again, and it is cut without a message.
                    d.port_text = u"0";
                  }));
  CProxySetting dialog;
  ASSERT_EQ(dialog.EditProxy(&proxy), winkit::IDOK);
  EXPECT_EQ(std::string(proxy.server), std::string(255, 'p'));
  EXPECT_EQ(proxy.port, 0);
  EXPECT_EQ(ui_.MessageIds().size(), 1u) << "the range message";

  // Cancel leaves the record; without a record the dialog opens empty with port 0.
  ui_.AnswerModal("proxy-server", [](winkit::DialogController& d) {
    auto& p = static_cast<CProxySetting&>(d);
    p.OnInitDialog();
    p.server = u"other";
    p.OnCancel();
    return winkit::IDCANCEL;
  });
  EXPECT_EQ(dialog.EditProxy(&proxy), winkit::IDCANCEL);
  // The name typed before Cancel starts with "o", so a "p" shows that the record kept the earlier
  // one.
  EXPECT_EQ(proxy.server[0], 'p');
  ui_.AnswerModal("proxy-server", PlayThenOk<CProxySetting>([](CProxySetting& d) {
                    EXPECT_TRUE(d.server.empty());
                    EXPECT_EQ(d.port_text, u"0");
                  }));
  // A new controller, so that the empty fields cannot be confused with those left from the edits
  // above.
  CProxySetting empty;
  EXPECT_EQ(empty.EditProxy(nullptr), winkit::IDOK);
}

TEST_F(PreferencesTest, AProxyNameOfDoubleByteCharactersIsCutAtAWholeCharacter) {
  ProxyServer proxy{};
  CProxySetting dialog;
  dialog.Prepare(&proxy);
  dialog.OnInitDialog();
  dialog.server = u"a" + std::u16string(200, u'\u00e9');   // 401 bytes in UTF-8
  ASSERT_TRUE(dialog.OnOk());
  EXPECT_EQ(std::strlen(proxy.server), 255u);   // "a" and 127 two-byte characters
  // A character split by the cut would not widen back to 127 whole ones.
  EXPECT_EQ(winkit::Widen(proxy.server), u"a" + std::u16string(127, u'\u00e9'));
}

TEST_F(PreferencesTest, TheUserPromptTakesUpToThirtyTwoCharactersEach) {
  CInputUserInfo prompt;
  prompt.OnInitDialog();
  EXPECT_EQ(prompt.controls.Text(0), winkit::GetCatalogString("MES000210302"));
  EXPECT_TRUE(prompt.OnOk()) << "both empty";
  prompt.user_name.assign(32, u'u');
  prompt.password.assign(32, u'p');
  EXPECT_TRUE(prompt.OnOk());
  // The user name still has its accepted 32 characters, so the password alone causes the refusal
  // and the single message.
  prompt.password.assign(33, u'p');
  EXPECT_FALSE(prompt.OnOk());
  EXPECT_EQ(ui_.Asked().size(), 1u);
}

}  // namespace
}  // namespace discovery_test
