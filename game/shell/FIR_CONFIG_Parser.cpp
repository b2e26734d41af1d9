#include "game/shell/FIR_CONFIG_Parser.h"

#include <optional>

#include "engine/log.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"
#include "game/shell/NumberText.h"

namespace {
// A space, U+2212, ASCII punctuation, U+2018 and U+201D in UTF-8: 37 bytes, each refused on its own.
constexpr const char* kRejected = " \u2212!@#$%^&*()+=-[\u2018;/.{}|:\u201d<>?`~]";

constexpr int kOrderIndex = 0;
constexpr int kVisibilityIndex = 2;
constexpr int kIntervalIndex = 3;

// Remote text is logged only in part.
std::string Shown(const std::string& text) {
    return text.size() > 64 ? text.substr(0, 64) + "..." : text;
}

void Split_Byte(std::string* tokens, int& index, char c) {
    if (c == ',') {
        if (index < FIR_CONFIG_Parser::Max_Tokens) ++index;
    } else {
        tokens[index] += c;
    }
}

// An order entry counts as the integer it begins with: "12_" is level 12, like "12".
std::optional<int> Token_Level(const std::string& token) {
    return Read_Leading_Int(token);
}
}  // namespace

void FIR_CONFIG_Parser::Firebase_Init() {
    Rejected_Chars = kRejected;
    Order_Text = BridgeClass::Show_Level_No(kOrderIndex);
    Visibility_Text = BridgeClass::Show_Level_No(kVisibilityIndex);
    const std::string received = Order_Text;
    Read_Interval();
    Split_Hide_Show_Lvl();
    Split_Value_Call();
    if (Defaults_Applied && !received.empty())
        snug::log("remote config: level order '%s' rejected; using the default order", Shown(received).c_str());

    Total_Show_Lvl = 0;
    for (int j = 1; j <= Total_Level; ++j) {
        auto level = Token_Level(Order_Token[j]);
        if (!level) {  // cannot happen after validation; kept so a future change cannot index with garbage
            Default_Value_Show();
            break;
        }
        Level_Seq[j] = *level;
        if (Visibility_Token[j] == "true") Show_Lvl_Thumb[++Total_Show_Lvl] = Level_Seq[j];
    }
    if (Full_AD_Delay <= 0) IS_FULL_AD = true;
}

void FIR_CONFIG_Parser::Read_Interval() {
    std::string text = BridgeClass::Show_Level_No(kIntervalIndex);
    if (text.empty()) return;
    if (auto seconds = Read_Leading_Float(text)) {
        Full_AD_Delay = *seconds;
    } else {
        snug::log("remote config: interval '%s' is not a number; keeping %g", Shown(text).c_str(), Full_AD_Delay);
    }
}

void FIR_CONFIG_Parser::Split_Hide_Show_Lvl() {
    int index = 1;
    for (char c : Visibility_Text) Split_Byte(Visibility_Token, index, c);
}

bool FIR_CONFIG_Parser::Is_Rejected(unsigned char c) const {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    for (unsigned char r : Rejected_Chars)
        if (r == c) return true;
    return false;
}

void FIR_CONFIG_Parser::Split_Value_Call() {
    if (Rejected_Chars.empty()) Rejected_Chars = kRejected;
    int index = 1;
    Invalid_Here = false;
    for (size_t i = 0; i < Order_Text.size(); ++i) {
        Invalid_Here = Is_Rejected(static_cast<unsigned char>(Order_Text[i]));
        if (Invalid_Here) {
            Default_Value_Show();
            break;
        }
        Split_Byte(Order_Token, index, Order_Text[i]);
    }
    Order_Token_Count = index;

    if (!Invalid_Here) {
        // A token equal to an earlier one, or an empty token before the last (it equals a copy not
        // yet made), rejects the order.
        for (int j = 1; j <= Order_Token_Count; ++j) {
            for (int k = 1; k <= Order_Token_Count; ++k) {
                if (k != j && Order_Token[j] == Token_Copy[k]) {
                    Duplicate_Found = true;
                    Default_Value_Show();
                }
            }
            Token_Copy[j] = Order_Token[j];
        }
    }

    for (int j = 1; j <= Total_Level; ++j) {
        auto level = Token_Level(Order_Token[j]);
        if (!level || *level < 1 || *level > Total_Level) {
            Default_Value_Show();
            return;
        }
    }
    // Different texts can still name one level ("7" and "07"); the level screen would then show it
    // twice and lose another, so such an order is rejected as well.
    if (Order_Levels_Repeat()) Default_Value_Show();
}

bool FIR_CONFIG_Parser::Order_Levels_Repeat() const {
    bool seen[Max_Tokens + 1] = {};
    for (int j = 1; j <= Total_Level; ++j) {
        int level = *Token_Level(Order_Token[j]);  // range-checked by the caller
        if (seen[level]) return true;
        seen[level] = true;
    }
    return false;
}

void FIR_CONFIG_Parser::Default_Value_Show() {
    if (Defaults_Applied) return;
    Defaults_Applied = true;
    for (int i = 1; i <= Total_Level; ++i) {
        Order_Token[i] = std::to_string(i);
        Show_Lvl_Thumb[i] = i;
        Visibility_Token[i] = "true";
    }
    Order_Text.clear();
    Total_Show_Lvl = Total_Level;
}
