// The program's dialog service, answered by a timer that finds the open dialog.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/qt/Looks.h"
#include "platform/qt/QtDialogService.h"
#include "platform/qt/TextCodec.h"
#include "tests/support/core/ScopedEnv.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

// Runs `answer` on the modal dialog of type T as soon as it is open.
template <typename T>
void WhenOpen(std::function<void(T&)> answer) {
    // A zero-delay timer fires on the next pass of the event loop. The service call that follows
    // blocks in the dialog's own modal loop, so that pass happens with the dialog open; WhenOpen
    // must therefore be called before the call that opens it.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the expected dialog did not open";
            // Rejecting whatever other dialog is modal lets the blocking service call return, so
            // the test ends with a failure instead of hanging.
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                other->reject();
            }
            return;
        }
        answer(*dialog);
    });
}

TEST(QtDialogService, MessageBoxesShowTheTextPlainWithTheirIconAndButtons) {
    struct Case {
        std::string text;
        MsgButtons buttons;
        MsgIcon icon;
        QMessageBox::StandardButton press;
        QMessageBox::Icon qtIcon;
        MsgAnswer expected;
    };
    // The first text holds angle brackets, so a box that treated it as rich text would not show it
    // as written. The second holds a byte outside ASCII, which the box must show as DecodeBytes
    // turns it. Exclamation maps to Warning and Stop to Critical.
    const Case cases[] = {
        {"Use <CTRL>-click!", MsgButtons::Ok, MsgIcon::None, QMessageBox::Ok, QMessageBox::NoIcon,
         MsgAnswer::Ok},
        {"Caf\xE9?", MsgButtons::YesNo, MsgIcon::Question, QMessageBox::Yes, QMessageBox::Question,
         MsgAnswer::Yes},
        {"Delete?", MsgButtons::YesNo, MsgIcon::Exclamation, QMessageBox::No, QMessageBox::Warning,
         MsgAnswer::No},
        {"Failed.", MsgButtons::Ok, MsgIcon::Stop, QMessageBox::Ok, QMessageBox::Critical,
         MsgAnswer::Ok},
        {"Note.", MsgButtons::Ok, MsgIcon::Information, QMessageBox::Ok, QMessageBox::Information,
         MsgAnswer::Ok},
    };
    QtDialogService service;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WhenOpen<QMessageBox>([&](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), "Ovelle");
            EXPECT_EQ(box.text(), DecodeBytes(c.text));
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            EXPECT_EQ(box.icon(), c.qtIcon);
            const bool yesNo = c.buttons == MsgButtons::YesNo;
            EXPECT_EQ(box.button(QMessageBox::Yes) != nullptr, yesNo);
            EXPECT_EQ(box.button(QMessageBox::No) != nullptr, yesNo);
            EXPECT_EQ(box.button(QMessageBox::Ok) != nullptr, !yesNo);
            // Yes is the default of a Yes/No box and Ok of an Ok box, so pressing Enter gives the
            // first answer.
            EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()),
                      box.button(yesNo ? QMessageBox::Yes : QMessageBox::Ok));
            // Clicking ends the box's loop, and Message must then return the matching MsgAnswer.
            box.button(c.press)->click();
        });
        EXPECT_EQ(service.Message(c.text, c.buttons, c.icon), c.expected);
    }
}

TEST(QtDialogService, SaveDialogGetsFiltersFolderAndDefaultExtension) {
    test::TempDir dir;
    QtDialogService service;
    FileDialogRequest request;
    request.save = true;
    // The filter is label and pattern pairs separated by bars and ended by an empty pair. Qt
    // receives only the labels, with *.* turned into *; a label without a pattern, as in the Open
    // test below, gets its pattern appended.
    request.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.defaultExt = "txt";
    request.initialDir = dir.Path();
    request.initialName = "*.txt";
    request.askBeforeReplace = true;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"Text Files (*.txt)", "All Files (*)"}));
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
                  QDir(QString::fromStdString(dir.Path())).canonicalPath());
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // With askBeforeReplace set, the overwrite check stays on, so DontConfirmOverwrite must be
        // unset.
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog.defaultSuffix(), "txt");
        // A bare name plus the default suffix must come back as notes.txt in the starting folder.
        dialog.selectFile("notes");
        // The cast makes accept callable through QDialog's public declaration; being virtual, it
        // still runs the file dialog's own handling.
        static_cast<QDialog&>(dialog).accept();  // as the Save button does
    });
    const auto chosen = service.ChooseFile(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).fileName(), "notes.txt");
    // Both sides go through canonical paths, so a temporary folder reached through a symbolic link
    // still compares equal.
    EXPECT_EQ(QFileInfo(QFileInfo(QString::fromStdString(*chosen)).path()).canonicalFilePath(),
              QFileInfo(QString::fromStdString(dir.Path())).canonicalFilePath());
}

// The Open dialog starts in the folder asked for (the last book's); when there is none, or it
// has gone, in the learner's documents folder, and only without one in the home folder.
TEST(QtDialogService, FileDialogStartsInTheBooksFolderElseTheDocumentsFolder) {
    test::TempDir home;
    const std::string books = home.File("books");
    const std::string documents = home.File("Documents");
    // HOME points at the temporary folder and XDG_CONFIG_HOME at a folder never made. The
    // documents folder is therefore HOME/Documents, and each case controls whether it exists.
    test::ScopedEnv homeVar("HOME", home.Path());
    test::ScopedEnv config("XDG_CONFIG_HOME", home.File("config"));  // no user-dirs.dirs
    struct Case {
        const char* name;
        std::string asked;
        bool documentsThere;
        std::string expected;
    };
    // The cases run in order against one home. The third asks for a folder that was never created,
    // and the last removes Documents so the home itself is the fallback.
    const Case cases[] = {
        {"the book's folder", books, true, books},
        {"no folder asked", "", true, documents},
        {"the folder has gone", home.File("gone"), true, documents},
        {"no documents folder either", "", false, home.Path()},
    };
    std::filesystem::create_directories(books);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.documentsThere) {
            std::filesystem::create_directories(documents);
        } else {
            std::filesystem::remove_all(documents);
        }
        QtDialogService service;
        FileDialogRequest request;
        request.filter = "Ovelle (*.sdz)|*.sdz||";
        request.initialDir = c.asked;
        request.mustExist = true;
        QString started;
        WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
            // The starting folder is read before rejecting, since the reject ends the service
            // call.
            started = QDir(dialog.directory()).canonicalPath();
            dialog.reject();
        });
        service.ChooseFile(request);
        EXPECT_EQ(started.toStdString(),
                  QDir(QString::fromStdString(c.expected)).canonicalPath().toStdString());
    }
}

TEST(QtDialogService, OpenDialogCancelledGivesNothing) {
    QtDialogService service;
    FileDialogRequest request;
    request.filter = "Learning Files|*.sdz||";
    request.mustExist = true;
    WhenOpen<QFileDialog>([](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"Learning Files (*.sdz)"}));
        dialog.reject();
    });
    // Rejecting must give an empty optional rather than an empty path.
    EXPECT_FALSE(service.ChooseFile(request).has_value());
}

TEST(QtDialogService, ColourDialogStartsAtTheGivenColourAndGivesBlueGreenRed) {
    QtDialogService service;
    WhenOpen<QColorDialog>([](QColorDialog& dialog) {
        // The stored 0x00123456 must open as red 0x56, green 0x34, blue 0x12. Choosing pure blue
        // must come back as 0x00FF0000, with blue in the third byte.
        EXPECT_EQ(dialog.currentColor(), QColor(0x56, 0x34, 0x12));
        dialog.setCurrentColor(QColor(0, 0, 255));
        dialog.accept();
    });
    EXPECT_EQ(service.ChooseColor(0x00123456), std::optional<std::uint32_t>(0x00FF0000));
    // A rejected colour dialog gives no value, even when the starting colour is 0.
    WhenOpen<QColorDialog>([](QColorDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(service.ChooseColor(0).has_value());
}

TEST(QtDialogService, FontDialogStartsAtTheStoredFontAndGivesTheChoiceBack) {
    QtDialogService service;
    LogFont initial;
    initial.height = -20;
    initial.weight = 400;
    initial.face = "DejaVu Sans";
    // The dialog opens on the stored face. Choosing DejaVu Serif at 30 pixels, bold, must come
    // back as that face with weight 700 and a negative, pixel-based height.
    WhenOpen<QFontDialog>([](QFontDialog& dialog) {
        EXPECT_EQ(dialog.currentFont().family(), "DejaVu Sans");
        QFont bold(QStringLiteral("DejaVu Serif"));
        bold.setPixelSize(30);
        bold.setBold(true);
        dialog.setCurrentFont(bold);
        dialog.accept();
    });
    const auto chosen = service.ChooseFont(initial);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->face, "DejaVu Serif");
    EXPECT_EQ(chosen->weight, 700);
    EXPECT_LT(chosen->height, 0);
}

// Wait-cursor requests behave as a counter: two on need two off before the override cursor is
// gone. An off with none outstanding leaves no cursor rather than removing one the service never
// set.
TEST(QtDialogService, WaitCursorNestsAndNeverUnderflows) {
    QtDialogService service;
    service.SetWaitCursor(false);  // nothing to undo
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    service.SetWaitCursor(true);
    service.SetWaitCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    service.SetWaitCursor(false);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    service.SetWaitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    service.SetWaitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtDialogService, AMessageDuringAWaitShowsThePointer) {
    QtDialogService service;
    service.SetWaitCursor(true);
    // While a message box is up during a wait, the pointer is an arrow; once the box closes, the
    // wait cursor must be back.
    WhenOpen<QMessageBox>([](QMessageBox& box) {
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        box.button(QMessageBox::Ok)->click();
    });
    service.Message("Wait", MsgButtons::Ok, MsgIcon::None);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    service.SetWaitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Asks from a screen placed away from the desktop's centre, as a user's screen often is, and
// looks at where each kind of dialog opens. Runs at scale 1 and 2 (ctest *_scale2).
// The detail list shows each column whole: "641 bytes", the type, the whole date and time.
TEST(QtDialogService, FileDialogColumnsAreNotCut) {
    // A file of exactly 641 bytes gives the size column a known text to fit.
    test::TempDir dir;
    {
        QFile file(QString::fromStdString(dir.File("notes.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(641, 'x'));
    }
    QtDialogService service;
    FileDialogRequest request;
    request.filter = "Text Files (*.txt)|*.txt||";
    request.initialDir = dir.Path();
    int checked = 0;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        auto* view = dialog.findChild<QTreeView*>();
        ASSERT_NE(view, nullptr);
        // The file-system model fills in rows in the background. The check first waits up to five
        // seconds for the one file to be listed, then 50 ms more for the columns to settle.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 1; }, 5000));
        QTest::qWait(50);
        const QModelIndex row = view->model()->index(0, 0, view->rootIndex());
        // Column 0 is the name. Each later column's header width must be at least what its content
        // needs.
        for (int column = 1; column < view->header()->count(); ++column) {
            const QString text = row.siblingAtColumn(column).data().toString();
            // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView, hence
            // the cast.
            const int needed = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column);
            EXPECT_GE(view->header()->sectionSize(column), needed)
                << "column " << column << " holding " << text.toStdString();
            ++checked;
        }
        dialog.reject();
    });
    service.ChooseFile(request);
    // Three checked columns shows the view had four columns and every column after the name was
    // checked.
    EXPECT_EQ(checked, 3);
}

TEST(QtDialogService, DialogsOpenCentredOverTheScreenThatAsked) {
    QtDialogService service;
    QDialog asking;
    asking.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // The asking window sits near the top-left of the available area at three fifths of its size,
    // so its centre is away from the screen's. On a 1920 by 1080 area at the origin it spans 10,20
    // to 1161,667 with centre 585,343.
    asking.setGeometry(avail.left() + 10, avail.top() + 20, avail.width() * 3 / 5,
                       avail.height() * 3 / 5);
    struct Placed {
        const char* kind;
        QRect frame;
    };
    std::vector<Placed> placed;
    auto record = [&placed](const char* kind, QWidget& dialog) {
        placed.push_back({kind, dialog.frameGeometry()});
    };
    // The requests run from a timer so they happen inside asking.exec() while that window is open.
    // Each WhenOpen is set just before the call it answers, and accepting at the end lets exec()
    // return.
    QTimer::singleShot(0, [&] {
        WhenOpen<QMessageBox>([&](QMessageBox& box) {
            record("message", box);
            box.button(QMessageBox::Ok)->click();
        });
        service.Message("Where am I?", MsgButtons::Ok, MsgIcon::Information);
        WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
            record("file", dialog);
            dialog.reject();
        });
        FileDialogRequest request;
        request.filter = "Learning Files|*.sdz||";
        service.ChooseFile(request);
        WhenOpen<QColorDialog>([&](QColorDialog& dialog) {
            record("colour", dialog);
            dialog.reject();
        });
        service.ChooseColor(0x00C0C0C0);
        WhenOpen<QFontDialog>([&](QFontDialog& dialog) {
            record("font", dialog);
            dialog.reject();
        });
        service.ChooseFont(LogFont{});
        asking.accept();
    });
    asking.exec();
    ASSERT_EQ(placed.size(), 4u);
    const QPoint centre = asking.frameGeometry().center();
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.kind);
        // Centred on each axis where it fits the desktop; where it does not, kept inside it.
        const bool fitsAcross = centre.x() - p.frame.width() / 2 >= avail.left() &&
                                centre.x() + p.frame.width() / 2 <= avail.right();
        const bool fitsDown = centre.y() - p.frame.height() / 2 >= avail.top() &&
                              centre.y() + p.frame.height() / 2 <= avail.bottom();
        if (fitsAcross)
            EXPECT_NEAR(p.frame.center().x(), centre.x(), 1);
        else
            EXPECT_GE(p.frame.left(), avail.left());
        if (fitsDown)
            EXPECT_NEAR(p.frame.center().y(), centre.y(), 1);
        else
            EXPECT_GE(p.frame.top(), avail.top());
    }
    // The message box is small: it must be the centred case.
    EXPECT_NEAR(placed[0].frame.center().x(), centre.x(), 1);
    EXPECT_NEAR(placed[0].frame.center().y(), centre.y(), 1);
}

TEST(QtDialogService, FontDialogOpensOnTheFamilyTheBookFaceResolvesTo) {
    QtDialogService service;
    LogFont arial;
    arial.face = "Arial";
    arial.height = -16;
    arial.weight = 400;
    const QString resolved = QFontInfo(MakeQFont(arial)).family();
    // The case needs a machine where Arial resolves to another family, so the dialog's family
    // differs from the stored name.
    ASSERT_NE(resolved, "Arial") << "this machine has Arial itself; the case needs a substitute";

    // Taken as it opened: the book keeps its face name.
    WhenOpen<QFontDialog>([&](QFontDialog& dialog) {
        EXPECT_EQ(dialog.currentFont().family(), resolved);
        dialog.accept();
    });
    // Accepting the dialog unchanged must keep the stored face Arial, not the family it resolved
    // to.
    const auto kept = service.ChooseFont(arial);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->face, "Arial");

    // Another family chosen: that family's name.
    WhenOpen<QFontDialog>([](QFontDialog& dialog) {
        dialog.setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 12));
        dialog.accept();
    });
    const auto changed = service.ChooseFont(arial);
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->face, "DejaVu Serif");
}

}  // namespace
}  // namespace ovelle
