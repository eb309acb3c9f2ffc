// The print server's community secret reaches paramtool only in forms other users cannot
// read, and the file form never outlives the run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "community_secret.h"
#include "platform/files.h"

namespace paramtool {
namespace {

std::string SecretFile(const std::string& text, mode_t mode) {
  const std::string path = plat::CreateTempFile(plat::TempFolder(), "secret");
  std::ofstream(path) << text;
  // chmod sets the mode exactly, whatever the umask is. The stream above is a temporary, so the
  // text is written and the file closed by now.
  chmod(path.c_str(), mode);
  return path;
}

ParamtoolOptions FromFile(const std::string& path) {
  ParamtoolOptions options;
  options.secretSource = SecretSource::kFile;
  options.secretFile = path;  // absolute names are used as they stand
  return options;
}

// The file holds hex pairs: 70 73 61 64 76 is "psadv". The line end after them is accepted.
TEST(CommunitySecret, PrivateFileIsReadAndRemoved) {
  const std::string path = SecretFile("7073616476\n", 0600);
  std::string community;
  EXPECT_EQ(ReadCommunitySecret(FromFile(path), &community), 0);
  EXPECT_EQ(community, "psadv");
  EXPECT_FALSE(plat::FileExists(path));
}

TEST(CommunitySecret, FilesOthersCanReadAreRefusedAndRemoved) {
  // 0640 opens the file to the group alone, and 0602 lets others write but not read; both are
  // refused like 0644.
  for (mode_t mode : {0644, 0640, 0602}) {
    const std::string path = SecretFile("70736164", mode);
    std::string community;
    EXPECT_EQ(ReadCommunitySecret(FromFile(path), &community), -1) << mode;
    EXPECT_TRUE(community.empty());
    EXPECT_FALSE(plat::FileExists(path)) << mode;
  }
}

TEST(CommunitySecret, BadTextsAreRefused) {
  // "zz" is not hex. 128 digits are valid hex for 64 bytes, so that text is refused for its
  // length.
  for (const std::string& text : {std::string("zz"), std::string(128, 'a')}) {
    const std::string path = SecretFile(text, 0600);
    std::string community;
    EXPECT_EQ(ReadCommunitySecret(FromFile(path), &community), -1) << text;
    EXPECT_FALSE(plat::FileExists(path));
  }
  ParamtoolOptions inline_form;
  inline_form.secretSource = SecretSource::kRefusedInline;
  std::string community;
  EXPECT_EQ(ReadCommunitySecret(inline_form, &community), -1);
  EXPECT_EQ(ReadCommunitySecret(FromFile("/nonexistent/secret"), &community), -1);
}

// Covers a run that ends before the secret is read: the file must not stay behind then either.
TEST(CommunitySecret, DiscardRemovesAnUnreadFile) {
  const std::string path = SecretFile("70", 0600);
  DiscardCommunitySecretFile(FromFile(path));
  EXPECT_FALSE(plat::FileExists(path));
}

}  // namespace
}  // namespace paramtool
