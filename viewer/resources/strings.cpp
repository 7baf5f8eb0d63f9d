// The string table: the two start-up failures.
#include "resources/resources.h"

#define STRING_COUNT 2

const W16StringEntry kelvaroStrings[STRING_COUNT] = {
    {1, SJ("ウィンドウクラスの登録に失敗しました。")},
    {2, SJ("ウィンドウの作成に失敗しました。")},
};
static_assert(sizeof kelvaroStrings / sizeof kelvaroStrings[0] == STRING_COUNT);

const WORD kelvaroStringCount = STRING_COUNT;
