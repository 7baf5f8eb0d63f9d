// The menu bar "KELVARO": four popups with the commands of the main window.
#include "commands.h"
#include "resources/resources.h"

#define MENU_ITEM_COUNT 15

// Items of one level follow each other, the last one marked MF_END; a popup
// is followed by its own items. "GRPH" is the MSX name of the Alt key.
static const W16MenuItemTemplate menuItems[MENU_ITEM_COUNT] = {
    {MF_POPUP, 0, SJ("ファイル(&F)")},
    {MF_STRING, IDM_OPEN, SJ("MSXの画像ファイルを開く(&O)...\tCTRL+F12")},
    {MF_STRING, IDM_SAVE, SJ("BMPファイルの保存(&S)...\tF12")},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, IDM_QUIT, SJ("Kelvaroの終了(&X)\tGRPH+F4")},
    {MF_POPUP, 0, SJ("編集(&E)")},
    {MF_STRING | MF_END, IDM_COPY, SJ("コピー(&C)\tCTRL+INS")},
    {MF_POPUP, 0, SJ("オプション(&O)")},
    {MF_STRING, IDM_PALETTE, SJ("パレットの変更(&P)...")},
    {MF_STRING, IDM_SIZE, SJ("ビットマップの大きさ(&S)...")},
    {MF_STRING | MF_END, IDM_ENVIRONMENT, SJ("動作環境の設定(&E)...")},
    {MF_POPUP | MF_END, 0, SJ("ヘルプ(&H)")},
    {MF_STRING | MF_GRAYED, IDM_CONTENTS, SJ("目次(&C)")},  // never enabled
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, IDM_VERSION, SJ("バージョン情報(&A)...")},
};
static_assert(sizeof menuItems / sizeof menuItems[0] == MENU_ITEM_COUNT);

const W16NamedMenu kelvaroMenus[] = {{"KELVARO", menuItems}};
const WORD kelvaroMenuCount = 1;
