// Remote configuration: turns three of the host's remote values into game state each time the main
// screen is entered.
//   value 0  level order: level numbers separated by commas          -> Level_Seq
//   value 2  visibility: "true" or anything else per order entry     -> Show_Lvl_Thumb, Total_Show_Lvl
//   value 3  interstitial interval (seconds)                          -> Full_AD_Delay (<= 0 sets IS_FULL_AD)
// The interval is the number its text begins with ("30s" is 30); a text that does not begin with a
// finite number leaves Full_AD_Delay as it was. An order entry is the integer it begins with.
// A malformed order (a letter or punctuation, a repeated or early empty entry, fewer than Total_Level
// entries, an entry outside 1..Total_Level, the same level twice) is rejected as a whole for the
// default order 1..Total_Level, all shown, whatever the visibility says. Visibility entry j belongs
// to the j-th entry of the order, not to level j. Entries after the Total_Level-th are ignored.
// The parser is apart from the invisible layer that runs it (FIR_CONFIG.h) so it can be used and
// fuzzed without a scene graph.
#pragma once

#include <string>

class FIR_CONFIG_Parser {
public:
    static constexpr int Max_Tokens = 49;  // pieces after the 49th comma are appended to the 49th

    // Read the remote values and set the globals above (once per main-screen entry).
    void Firebase_Init();
    // Split the visibility text into Visibility_Token.
    void Split_Hide_Show_Lvl();
    // Split and validate the order text; applies the defaults when it is invalid.
    void Split_Value_Call();
    // Apply the default order once per object (later calls do nothing).
    void Default_Value_Show();

    // ---- State, visible for tests ------------------------------------------------------------
    std::string Order_Text;                    // remote value 0 as received; emptied by the defaults
    std::string Visibility_Text;               // remote value 2 as received
    std::string Order_Token[Max_Tokens + 1];   // 1-based pieces of the order text
    std::string Token_Copy[Max_Tokens + 1];    // copies made by the duplicate test
    std::string Visibility_Token[Max_Tokens + 1];
    std::string Rejected_Chars;                // each byte of it is refused in the order text
    bool Defaults_Applied = false;
    bool Duplicate_Found = false;
    bool Invalid_Here = false;                 // the byte under test is refused
    int Order_Token_Count = 0;                 // pieces the order text was split into

private:
    bool Is_Rejected(unsigned char c) const;
    bool Order_Levels_Repeat() const;
    void Read_Interval();
};
