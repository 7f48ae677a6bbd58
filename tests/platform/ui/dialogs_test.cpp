// The real Qt dialogs of the dialog service, shown under the platform of the test and closed
// from a timer as a user would close them.
#include "ui/dialogs.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/test_application.h"
#include "support/wait.h"
#include "ui/qtext.h"

namespace {

namespace fs = std::filesystem;

using Listing = std::map<std::string, std::string>;  // name: type

QTreeView* DetailView(QFileDialog& dialog) {
  return dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
}

// The rows of the folder the dialog shows, with their type column.
Listing Shown(QFileDialog& dialog) {
  Listing rows;
  QTreeView* view = DetailView(dialog);
  const QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
    rows[model->index(row, 0, view->rootIndex()).data().toString().toStdString()] =
        model->index(row, 2, view->rootIndex()).data().toString().toStdString();
  return rows;
}

// Whether every name of expected is listed with a type.
bool Lists(QFileDialog& dialog, const Listing& expected) {
  const Listing shown = Shown(dialog);
  for (const auto& [name, type] : expected) {
    const auto found = shown.find(name);
    if (found == shown.end() || found->second.empty()) return false;
  }
  return true;
}

// Makes a call of the real dialog service and, while the file dialog it opens is shown, waits
// (polling from a timer of its loop) until ready says so, runs check and closes the dialog.
// A dialog that never gets ready fails the test and is closed all the same; one whose loop no
// longer runs never answers, and the test program's time-out ends it.
template <class Call>
void WhileOpen(Call call, const std::function<bool(QFileDialog&)>& ready,
               const std::function<void(QFileDialog&)>& check) {
  ui::testing::TestApplication();
  const auto deadline = std::chrono::steady_clock::now() + rtl::testing::kPatience;
  bool checked = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (ready(*dialog)) {
      check(*dialog);
      checked = true;
    } else if (std::chrono::steady_clock::now() < deadline) {
      return;
    }
    poll.stop();
    dialog->reject();
  });
  poll.start(20);
  call(*ui::MakeQtDialogService());
  EXPECT_TRUE(checked) << "the dialog never listed its folder in full";
}

class RealDialogs : public testing::Test {
 protected:
  // Qt keeps what its dialogs were left with (the last folders, the column widths) in its
  // settings: a fresh place for each run, before Qt first reads them.
  static void SetUpTestSuite() {
    Config() = fs::path(testing::TempDir()) / ("dialogs_config_" + std::to_string(::getpid()));
    fs::remove_all(Config());
    fs::create_directories(Config());
    ::setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
  }
  static void TearDownTestSuite() { fs::remove_all(Config()); }
  static fs::path& Config() {
    static fs::path config;
    return config;
  }
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("диалоги " + std::to_string(::getpid())) /
           "Папка с отчётами";
    fs::remove_all(dir_.parent_path());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_.parent_path()); }
  fs::path dir_;
};

TEST_F(RealDialogs, SaveDialogListsAFolderWithAFifoInFullAndTypesByNameOnly) {
  std::ofstream(dir_ / "Отчёт 1.qvl") << "protocol";
  std::ofstream(dir_ / "script") << "#!/bin/sh\necho\n";  // a type only its content tells
  std::ofstream(dir_ / "notes.TXT") << "text";
  fs::create_directory(dir_ / "Папка с тестами");
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  const Listing expected = {{"Отчёт 1.qvl", "Файл \"QVL\""},
                            {"script", "Файл"},
                            {"notes.TXT", "Файл \"TXT\""},
                            {"Папка с тестами", "Папка"}};
  ui::SaveDialogRequest request;
  request.title = "Сохранить как"_a;
  request.fileName = rtl::FromUtf8((dir_ / "Иванов.qvl").string());
  request.filter = "Протоколы|*.qvl|Все файлы|*"_a;
  request.filterIndex = 2;
  std::optional<ui::SaveDialogResult> result;
  WhileOpen([&](ui::DialogService& service) { result = service.SaveDialog(request); },
            [&](QFileDialog& dialog) { return Lists(dialog, expected); },
            [&](QFileDialog& dialog) { EXPECT_EQ(Shown(dialog), expected); });
  EXPECT_FALSE(result);
}

TEST_F(RealDialogs, SaveDialogBrowsesProcWithoutReadingItsFiles) {
  // Names that stay: the folders of processes come and go.
  Listing expected;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.front() == '.' || std::isdigit(static_cast<unsigned char>(name.front()))) continue;
    std::error_code error;
    if (fs::is_directory(entry.path(), error))
      expected[name] = "Папка";
    else if (fs::is_regular_file(entry.path(), error))
      expected[name] = entry.path().has_extension()
                           ? "Файл \"" +
                                 QString::fromStdString(entry.path().extension().string().substr(1))
                                     .toUpper()
                                     .toStdString() +
                                 "\""
                           : "Файл";
  }
  ASSERT_EQ(expected.count("kmsg"), 1u);  // a read of it waits for the kernel's next message
  ui::SaveDialogRequest request;
  request.title = "Сохранить как"_a;
  request.fileName = "/proc/Отчёт.txt"_a;
  request.filter = "Все файлы|*"_a;
  WhileOpen([&](ui::DialogService& service) { service.SaveDialog(request); },
            [&](QFileDialog& dialog) { return Lists(dialog, expected); },
            [&](QFileDialog& dialog) {
              const Listing shown = Shown(dialog);
              for (const auto& [name, type] : expected) EXPECT_EQ(shown.at(name), type) << name;
            });
}

// Every text of the dialog a user can see or reach: labels, buttons, tips, file types, the
// views' column headers and cells, the actions of its context menus. Names of folders and the
// path box hold what the file system says and are left out.
std::vector<QString> TextsOf(QFileDialog& dialog) {
  std::vector<QString> texts = {dialog.windowTitle()};
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&dialog)) continue;
    texts.push_back(w->toolTip());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) texts.push_back(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) texts.push_back(l->text());
    if (auto* e = qobject_cast<QLineEdit*>(w)) texts.push_back(e->placeholderText());
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->objectName() != "lookInCombo")
      for (int i = 0; i < c->count(); ++i) texts.push_back(c->itemText(i));
  }
  for (QAction* action : dialog.findChildren<QAction*>()) texts.push_back(action->text());
  QTreeView* view = DetailView(dialog);
  const QAbstractItemModel* model = view->model();
  for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
    if (view->isColumnHidden(column)) continue;
    texts.push_back(model->headerData(column, Qt::Horizontal).toString());
    for (int row = 0; column > 0 && row < model->rowCount(view->rootIndex()); ++row)
      texts.push_back(model->index(row, column, view->rootIndex()).data().toString());
  }
  return texts;
}

TEST_F(RealDialogs, FolderPickerIsRussianAndShowsItsDatesWhole) {
  for (const char* name : {"Папка 1", "Вторая папка"}) {
    fs::create_directory(dir_ / name);
    // A date of two-digit day, month and hour.
    using namespace std::chrono;
    const sys_seconds wide = sys_days(year(2028) / December / 28) + 23h + 58min + 58s;
    fs::last_write_time(dir_ / name, file_clock::from_sys(wide));
  }
  const Listing expected = {{"Папка 1", "Папка"}, {"Вторая папка", "Папка"}};
  std::optional<rtl::AnsiString> picked;
  WhileOpen(
      [&](ui::DialogService& service) { picked = service.PickFolder(nullptr, "Выбор папки"_a); },
      [&](QFileDialog& dialog) {
        if (dialog.directory().absolutePath() != QString::fromStdString(dir_.string()))
          dialog.setDirectory(QString::fromStdString(dir_.string()));
        return Lists(dialog, expected);
      },
      [&](QFileDialog& dialog) {
        EXPECT_EQ(Shown(dialog), expected);
        std::vector<std::string> english;
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        const std::vector<QString> texts = TextsOf(dialog);
        for (const QString& text : texts)
          if (text.contains(latin)) english.push_back(text.toStdString());
        for (const char* seen : {"Отмена", "Имя", "Дата изменения", "Создать папку", "Папка"})
          EXPECT_NE(std::find(texts.begin(), texts.end(), QString::fromUtf8(seen)), texts.end())
              << seen;
        EXPECT_EQ(english, std::vector<std::string>{});
        QTreeView* view = DetailView(dialog);
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
          for (int column : {2, 3}) {
            const QModelIndex cell = view->model()->index(row, column, view->rootIndex());
            EXPECT_LE(view->sizeHintForIndex(cell).width(), view->header()->sectionSize(column))
                << cell.data().toString().toStdString() << " is cut";
          }
        dialog.grab().save(QStringLiteral(QUIVORA_BINARY_DIR "/ui_folder_dialog.png"));
      });
  EXPECT_FALSE(picked);
}

}  // namespace
