// The record of message boxes shown, for automation: what each said and how
// it was answered, and the answers tests and tools give in advance.
#include "user/user_internal.h"
#include "w16/automation.h"

namespace {
struct OpenBox {
    HWND box;
    size_t record;
};
}  // namespace

// The answers given in advance last for one session. The records stay
// readable after it ends and are cleared when the next one starts.
static std::vector<w16auto::MessageBoxRecord> records;
static struct AnswerState {
    std::vector<OpenBox> openBoxes;
    int autoAnswer = 0;
    std::function<int(const w16auto::MessageBoxRecord&)> answerer;
} answers;

size_t userMessageBoxOpened(HWND box, HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    records.push_back(w16auto::MessageBoxRecord{owner, text ? text : "", caption ? caption : "", type, 0});
    answers.openBoxes.push_back(OpenBox{box, records.size() - 1});
    return records.size() - 1;
}

int userMessageBoxAnswerFor(size_t record) {
    if (answers.answerer && record < records.size()) return answers.answerer(records[record]);
    return answers.autoAnswer;
}

void userMessageBoxClosed(size_t record, int result) {
    if (record < records.size()) records[record].result = result;
    for (auto it = answers.openBoxes.begin(); it != answers.openBoxes.end(); ++it) {
        if (it->record == record) {
            answers.openBoxes.erase(it);
            break;
        }
    }
}

HWND userOpenMessageBox(void) {
    for (auto it = answers.openBoxes.rbegin(); it != answers.openBoxes.rend(); ++it)
        if (userWindow(it->box)) return it->box;
    return HWND();
}

const std::vector<w16auto::MessageBoxRecord>& userMessageBoxRecords(void) {
    return records;
}

// Boxes still open keep their places; their records are re-made empty.
void userClearMessageBoxes(void) {
    records.clear();
    for (OpenBox& b : answers.openBoxes) {
        records.push_back(w16auto::MessageBoxRecord{HWND(), "", "", 0, 0});
        b.record = records.size() - 1;
    }
}

void userSetMessageBoxAutoAnswer(int id) {
    answers.autoAnswer = id;
}

void userSetMessageBoxAnswerer(std::function<int(const w16auto::MessageBoxRecord&)> answer) {
    answers.answerer = std::move(answer);
}

void userResetMessageBoxes(void) {
    answers = AnswerState{};
}
