// The scripted interaction: answers in order, records every ask, never waits for a person;
// modal waits and posted work behave as on the window thread.
#include "winkit/scripted_interaction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "winkit/catalog_text.h"
#include "winkit/modal_wait.h"

namespace {

using namespace winkit;

// A dialog whose OK refuses until a file was chosen, as "save a backup first" dialogs do.
class NeedsFileDialog : public DialogController {
 public:
  std::string Kind() const override { return "needs-file"; }
  void OnInitDialog() override { ++inits; }
  bool OnOk() override {
    FileDialogRequest request;
    request.save = true;
    return ChooseFile(request, &path);
  }
  std::string path;
  int inits = 0;
};

TEST(ScriptedInteractionTest, AnswersInOrderAndRecordsEveryAsk) {
  ScriptedInteraction ui;
  ScopedInteraction use(ui);
  ui.AnswerMessageBox(IDNO).AnswerFile("").AnswerFile("/tmp/kept.csv").AnswerFolder("/tmp");

  EXPECT_EQ(ShowTextMessage(u"Delete?", MB_YESNO | MB_ICONQUESTION, "MES000000001"), IDNO);
  NeedsFileDialog dialog;
  EXPECT_EQ(ClickOk(dialog), IDOK);  // the first file dialog was cancelled: OK refused once
  EXPECT_EQ(dialog.path, "/tmp/kept.csv");
  std::string folder;
  EXPECT_TRUE(ChooseFolder({}, &folder));
  EXPECT_EQ(folder, "/tmp");

  const std::vector<Ask> asked = ui.Asked();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].kind, Ask::kMessageBox);
  EXPECT_EQ(asked[0].text, u"Delete?");
  EXPECT_EQ(asked[0].flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(ui.MessageIds(), std::vector<std::string>{"MES000000001"});
  EXPECT_TRUE(asked[1].file.save);
  EXPECT_TRUE(ui.Unexpected().empty());
  EXPECT_EQ(ui.UnusedAnswers(), 0u);
}

TEST(ScriptedInteractionTest, AnAskWithoutItsAnswerIsCancelledAndReported) {
  ScriptedInteraction ui;
  ScopedInteraction use(ui);
  ui.AnswerFile("/tmp/x");
  // A message box meets a file answer: cancelled (its last button), the answer stays.
  EXPECT_EQ(MessageBox(u"Go on?", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBox(u"Done", MB_OK), IDOK);
  NeedsFileDialog dialog;
  EXPECT_EQ(RunModal(dialog), IDCANCEL);
  EXPECT_EQ(dialog.inits, 1);
  ASSERT_EQ(ui.Unexpected().size(), 3u);
  EXPECT_NE(ui.Unexpected()[0].find("Go on?"), std::string::npos);
  EXPECT_NE(ui.Unexpected()[2].find("needs-file"), std::string::npos);
  EXPECT_EQ(ui.UnusedAnswers(), 1u);
}

TEST(ScriptedInteractionTest, ModalAnswersPlayThePersonOnTheController) {
  ScriptedInteraction ui;
  ScopedInteraction use(ui);
  ui.AnswerModal("needs-file", [](DialogController& d) {
      static_cast<NeedsFileDialog&>(d).path = "typed";
      return IDOK;
    })
    .AnswerModal("needs-file", ClickCancel);
  NeedsFileDialog first, second;
  EXPECT_EQ(RunModal(first), IDOK);
  EXPECT_EQ(first.path, "typed");
  EXPECT_EQ(RunModal(second), IDCANCEL);
  EXPECT_TRUE(ui.Unexpected().empty());
}

TEST(ScriptedInteractionTest, PostedWorkRunsOnTheWaitingThreadDuringModalWaits) {
  ScriptedInteraction ui;
  ScopedInteraction use(ui);
  const std::thread::id waiting = std::this_thread::get_id();
  std::atomic<bool> ran_here{false};
  std::thread worker([&] {
    PostToWindowThread([&] { ran_here = std::this_thread::get_id() == waiting; });
  });
  EXPECT_TRUE(WaitModal([&] { return ran_here.load(); }, 10, 5000));
  worker.join();
  EXPECT_EQ(ui.BusyDepth(), 0);  // the wait cursor came and went

  std::atomic<int> done{0};
  RunThreadsModal({[&] { ++done; }, [&] { ++done; }, [&] { ++done; }});
  EXPECT_EQ(done.load(), 3);
  EXPECT_FALSE(WaitModal([] { return false; }, 5, 30));  // a limit ends the wait
}

TEST(ScriptedInteractionTest, ProcessWaitEndsWithTheProcessAndItsCode) {
  ScriptedInteraction ui;
  ScopedInteraction use(ui);
  plat::ProcessHandle process;
  ASSERT_EQ(plat::StartProcess({"/bin/sh", "-c", "sleep 0.2; exit 3"}, &process, true), 0);
  int code = 0;
  WaitForProcessModal(&process, &code);
  EXPECT_EQ(code, 3);
}

}  // namespace
