/*
 * Maps bench codes to fixed texts: model codes to names, and message codes to an action together
 * with the text it shows.
 */
#include "device/BenchTexts.h"

#include <iterator>

namespace brx {

const char *modelName(int code)
{
    switch (code) {
    case 0: return "BrovoX";
    case 10: return "BrovoZ";
    // Codes 20 and 25 both name the same model.
    case 20:
    case 25: return "BrovoX-FSI";
    case 30: return "BrovoZ-FSI";
    case 40: return "BrovoX-CDI";
    case 50: return "BrovoZ-CDI";
    case 60: return "BrovoX-PIEZO";
    case 70: return "BrovoZ-PIEZO";
    case 100: return "BrovoX-LPG";
    case 110: return "BrX-LPG+FSI";
    case 255: return "BrovoX-Test";
    default: return nullptr;
    }
}

MessageDecision messageRule(int code)
{
    static constexpr const char *kMessages[] = {
        "",
        "Недопустимая нагрузка",
        "Нет подключенных форсунок",
        "Авария канала",
        "Rx < 3 Om",
    };
    // Only the low four bits count. Any odd value shows Connect, whatever the higher bits hold.
    const int v = code & 0x0F;
    if (v % 2 == 1)
        return {MessageAction::ShowConnect, kConnectText};
    // Even values 2, 4, 8, 10 and 14 show a text. 0, 6 and 12 hide the panel, so code 0x26 (v = 6)
    // hides it.
    if (v % 3 != 0) {
        // 8, 10 and 14 have no entry: show an empty panel rather than read past the table.
        const char *text = v < int(std::size(kMessages)) ? kMessages[v] : "";
        return {MessageAction::ShowText, text};
    }
    return {MessageAction::Hide, ""};
}

} // namespace brx
