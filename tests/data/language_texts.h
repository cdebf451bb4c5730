// Expected texts of every language version of the resources.
#pragma once
#include <windows.h>

// Holds the expected resource texts as two constant tables keyed by Windows language id, one for
// the pop-up menu and strings 300 to 305, the other for strings 306 to 308. Both list the same
// fourteen languages in ascending order of id, so a new language needs a row in each. Within a row
// the position stands for the resource id, which makes the order of the texts part of the data.
// The tables are static, so each source file that includes them gets its own copy.
struct LanguageTexts {
    // The low ten bits are the primary language and the rest the sublanguage: 1028 is 1 * 1024 + 4
    // and 2052 is 2 * 1024 + 4, two variants of one language with different texts.
    LANGID langId;
    // Not a unique key: 1046 and 2070 have the same caption, so rows must be told apart by langId.
    const wchar_t* popupCaption;
    // The ids do not run in sequence, so an index can't be turned into an id by adding: menu[1] is
    // 21002 and menu[3] is 21001. Slots 0 and 2 hold a single space, not an empty string, except
    // in the 1041 row, where they have real text.
    const wchar_t* menu[5];     // 21004, 21002, 21006, 21001, 21000
    // Here the index does give the id, 300 + i: in the 1033 row strings[4] is 304, "Stop Sharing".
    const wchar_t* strings[6];  // 300 .. 305
};

// Spacing and punctuation count in an exact comparison and differ between rows: "Help ..." has a
// space, "Aide..." has none, and the 1041 row uses both the single character "…" and three dots.
// Evening them out here alone would break the match with the resources. The compiler must also
// read the file in its actual encoding, or the wide literals change.
static const LanguageTexts kLanguageTexts[] = {
    {1028, L"CT Systray",
     {L" ", L"選擇要共用的視窗...", L" ", L"停止螢幕共用", L"說明..."},
     {L"暫停並註解", L"繼續共用", L"停止共用此視窗", L"開始共用此視窗", L"停止共用", L"開始共用"}},
    {1031, L"German Systray",
     {L" ", L"Freizugebendes Fenster wählen...", L" ", L"Bildschirmfreigabe beenden", L"Hilfe ..."},
     {L"Vorübergehend unterbrechen und mit Anmerkungen versehen", L"Freigabe fortsetzen", L"Freigabe dieses Fensters beenden", L"Freigabe dieses Fensters starten", L"Freigabe beenden", L"Freigabe starten"}},
    {1033, L"English Systray",
     {L" ", L"Choose Window to Share...", L" ", L"Stop Screen Sharing", L"Help ..."},
     {L"Pause And Annotate", L"Resume Sharing", L"Stop Sharing this Window", L"Start Sharing this Window", L"Stop Sharing", L"Start Sharing"}},
    {1036, L"French Systray",
     {L" ", L"Choisissez la fenêtre à partager...", L" ", L"Arrêter le partage d'écran", L"Aide..."},
     {L"Mettre en pause et annoter", L"Reprendre le partage", L"Arrêter le partage de cette fenêtre", L"Démarrer le partage de cette fenêtre", L"Arrêter le partage", L"Démarrer le partage"}},
    {1040, L"Italian Systray",
     {L" ", L"Scegli finestra da condividere...", L" ", L"Interrompi condivisione schermo", L"Guida..."},
     {L"Interrompi e annota", L"Riprendi condivisione", L"Interrompi condivisione della finestra", L"Avvia condivisione della finestra", L"Interrompi condivisione", L"Avvia condivisione"}},
    {1041, L"Japanese Systray",
     {L"一時停止と注釈", L"共有するウィンドウの選択…", L"このウィンドウの共有の停止", L"スクリーン共有の停止", L"ヘルプ..."},
     {L"一時停止と注釈", L"共有の再開", L"このウィンドウの共有の停止", L"このウィンドウの共有を開始", L"スクリーン共有の停止", L"共有するウィンドウの選択…"}},
    {1042, L"Korean Systray",
     {L" ", L"공유할 윈도우 선택...", L" ", L"화면 공유 중지", L"도움말..."},
     {L"일시 중지 및 주석 추가", L"다시 공유", L"이 윈도우 공유 중지", L"이 윈도우 공유 시작", L"화면 공유 중지", L"공유 시작"}},
    {1043, L"Dutch Systray",
     {L" ", L"Te delen venster kiezen...", L" ", L"Delen hervatten", L"Help ..."},
     {L"Onderbreken en annoteren", L"Delen hervatten", L"Het delen van dit venster stoppen", L"Het delen van dit venster starten", L"Delen stoppen", L"Delen starten"}},
    {1046, L"Portuguese Systray",
     {L" ", L"Escolher janela para compartilhar...", L" ", L"Parar o controle", L"Ajuda..."},
     {L"Pausar e Anotar", L"Continuar compartilhamento", L"Parar compartilhamento desta janela", L"Iniciar compartilhamento desta janela", L"Parar compartilhamento", L"Iniciar compartilhamento"}},
    {1049, L"Russian Systray",
     {L" ", L"Выберите окно для совместного использования...", L" ", L"Прекратить совместное использование экрана", L"Справка ..."},
     {L"Приостановить и добавить примечание", L"Возобновить совместное использование", L"Прекратить совместное использование данного окна", L"Начать совместное использование данного окна", L"Прекратить совместное использование", L"Начать совместное использование"}},
    {1055, L"Turkish Systray",
     {L" ", L"Paylaşılacak Pencereyi Seç", L" ", L"Ekran Paylaşımını Durdur", L"Yardım…"},
     {L"Duraklat ve Not Ekle", L"Paylaşımı Yeniden Başlat", L"Bu Pencereyi Paylaşmayı Durdur", L"Bu Pencereyi Paylaşmayı Başlat", L"Paylaşımı Durdur", L"Paylaşımı Başlat"}},
    {2052, L"CS Systray",
     {L" ", L"选择要共享的窗口...", L" ", L"停止屏幕共享", L"帮助..."},
     {L"暂停并加注", L"继续共享", L"停止共享此窗口", L"开始共享此窗口", L"停止共享", L"开始共享"}},
    {2070, L"Portuguese Systray",
     {L" ", L"Escolher janela para compartilhar...", L" ", L"Parar o controle", L"Ajuda..."},
     {L"Pausar e Anotar", L"Continuar compartilhamento", L"Parar compartilhamento desta janela", L"Iniciar compartilhamento desta janela", L"Parar compartilhamento", L"Iniciar compartilhamento"}},
    {3082, L"Spanish Systray",
     {L" ", L"Elegir ventana para compartir...", L" ", L"Dejar de compartir pantalla", L"Ayuda..."},
     {L"Poner en pausa y anotar", L"Reanudar uso compartido", L"Dejar de compartir esta ventana", L"Empezar a compartir esta ventana", L"Dejar de compartir", L"Empezar a compartir"}},
};

// What assistive technology reads, in every language: 306 .. 308 (the arrow
// part's name, the label's action, the arrow's action).
struct AccessTexts {
    LANGID langId;
    // The id is 306 + i: in the 1033 row 306 is "Sharing Options", 307 "Press" and 308 "Open".
    const wchar_t* strings[3];
};

// Rows may agree in part or in full: 1028 and 2052 share the text of 307 but not of 308, while
// 1046 and 2070 are identical in both tables. Each id keeps its own row even so, and a change to
// one of such a pair does not reach the other.
static const AccessTexts kAccessTexts[] = {
    {1028, {L"共用選項", L"按下", L"開啟"}},
    {1031, {L"Freigabeoptionen", L"Drücken", L"Öffnen"}},
    {1033, {L"Sharing Options", L"Press", L"Open"}},
    {1036, {L"Options de partage", L"Appuyer", L"Ouvrir"}},
    {1040, {L"Opzioni di condivisione", L"Premi", L"Apri"}},
    {1041, {L"共有オプション", L"押す", L"開く"}},
    {1042, {L"공유 옵션", L"누르기", L"열기"}},
    {1043, {L"Opties voor delen", L"Drukken", L"Openen"}},
    {1046, {L"Opções de compartilhamento", L"Pressionar", L"Abrir"}},
    {1049, {L"Параметры общего доступа", L"Нажать", L"Открыть"}},
    {1055, {L"Paylaşım Seçenekleri", L"Bas", L"Aç"}},
    {2052, {L"共享选项", L"按下", L"打开"}},
    {2070, {L"Opções de compartilhamento", L"Pressionar", L"Abrir"}},
    {3082, {L"Opciones de uso compartido", L"Presionar", L"Abrir"}},
};
