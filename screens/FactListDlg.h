#pragma once
// The fact list: every fact of the chapter at theBook.m_curChapter, one line each, to add,
// change, delete and move.

#include <cstdint>
#include <vector>

#include "platform/qt/Dialog.h"

namespace ovelle {

class MPT_Chapter;

class CFactListDlg : public Dialog {
public:
    // theBook.m_curChapter must name a chapter of the book.
    explicit CFactListDlg(QWidget* parent);

    enum : int {
        kDescription = 1029,
        kList = 129,
        kAdd = 103,
        kChange = 3,
        kMove = 6,
        kDelete = 1020,
        kExportAll = 253,
        kExportSelected = 251,
        kExportOther = 254,
        kImport = 252,
        kCreateTest = 128,
        kStudySheet = 130,
        kHelp = 112,
        kCueLeft = 1027,
        kCueRight = 1028,
    };

    // The most selected lines one read of the selection asks for.
    static constexpr int kMaxSelection = 1024;

protected:
    void OnInitDialog() override;
    void OnCancel() override;  // Esc is Done

private:
    void OnAdd();
    void OnChange();
    void OnDelete();
    void OnMove();
    void OnListSelChange();
    void OnExport();
    void OnExportForOtherPrograms();
    void OnImport();
    void OnCreateTest();
    void OnHelp();

    // Reads up to `maxItems` selected lines into m_selection and m_selCount.
    void ReadSelection(int maxItems = kMaxSelection);
    // Exactly one line selected: m_sel takes it. Otherwise the message, and false.
    bool CheckOneSelected();
    void SelectOnly(int line);
    void ApplyFonts();
    void DeleteFacts(const std::vector<int>& ascending);

    MPT_Chapter* m_chapter = nullptr;
    std::vector<int> m_selection;  // selected lines, ascending
    int m_selCount = 0;
    int m_sel = -1;
    int m_movePending = 0;
    int m_exportAll = 0;  // 1 for Export All Facts, 0 for Export Selected Facts
};

}  // namespace ovelle
