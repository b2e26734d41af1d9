/*
 * Checks that Reset_Game_State restores the shell's globals and that Record_Game_State reports
 * them in one "state" trace event. The tests expand GAME_STATE_TABLE with their own macros, so a
 * global added to the table is covered without editing the loops, provided a Changed overload fits
 * its type. The fixture resets the globals around each test because they are shared by the whole
 * process. A few starting values and event texts are also spelled out by hand, so that an error in
 * the table itself can show.
 */
#include "game/shell/GameState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/trace.h"

namespace {

// A stand-in address for the pointer globals: never dereferenced, only compared with null.
alignas(16) unsigned char gToken[64];

// Each overload returns a value different from the one it gets, which is what makes a later reset
// observable. The pointer versions ignore their argument and return the gToken address, so they
// count as a change only for pointers that start as null.
int Changed(int v) { return v + 7; }
bool Changed(bool v) { return !v; }
float Changed(float v) { return v + 1.5f; }
std::string Changed(const std::string& v) { return v + "changed"; }
Window_Size Changed(const Window_Size& v) { return {v.width + 3.0f, v.height + 5.0f}; }
template <class T>
T* Changed(T*) {
    return reinterpret_cast<T*>(gToken);
}
template <class T>
std::shared_ptr<T> Changed(const std::shared_ptr<T>&) {
    // The aliasing constructor with an empty owner gives a pointer that is not null but has no
    // control block, so dropping it never tries to delete gToken.
    return std::shared_ptr<T>(std::shared_ptr<void>(), reinterpret_cast<T*>(gToken));  // owns nothing
}

template <class T, size_t N>
void Change_Entries(T (&values)[N]) {
    for (T& value : values) value = Changed(value);
}

// Empty means equal to a value-initialised T: 0, false, null or an empty string. One differing
// entry is enough for false.
template <class T, size_t N>
bool All_Empty(const T (&values)[N]) {
    for (const T& value : values) {
        if (!(value == T{})) return false;
    }
    return true;
}

void Change_Every_Global() {
#define CHANGE_VALUE(type, name, initial, show) name = Changed(name);
// The left side is the global itself, so each row becomes a plain assignment and overload
// resolution picks the right Changed. Fixed rows expand to nothing because they have no value to
// alter.
#define CHANGE_FIXED(type, name, value, show)
#define CHANGE_ARRAY(type, name, size, show) Change_Entries(name);
    GAME_STATE_TABLE(CHANGE_VALUE, CHANGE_FIXED, CHANGE_ARRAY)
#undef CHANGE_VALUE
#undef CHANGE_FIXED
#undef CHANGE_ARRAY
}

snug::TraceEvent Recorded_State() {
    // Clearing the trace first means the event found belongs to this call and not to an earlier
    // one. With no event recorded, the result is a default TraceEvent, whose missing fields then
    // fail the caller's checks.
    snug::Trace::instance().reset();
    Record_Game_State();
    auto events = snug::Trace::instance().ofKind("state");
    return events.empty() ? snug::TraceEvent{} : events.back();
}

class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override { Reset_Game_State(); }
    void TearDown() override {
        Reset_Game_State();
        snug::Trace::instance().reset();
    }
};

TEST_F(GameStateTest, ResetRestoresEveryGlobalOfTheTable) {
    Change_Every_Global();
// The change is verified before the reset. Without this pass, a global that Changed left at its
// initial value would make the check after the reset pass for nothing.
#define EXPECT_CHANGED_VALUE(type, name, initial, show) EXPECT_FALSE(name == initial) << #name;
#define EXPECT_CHANGED_ARRAY(type, name, size, show) EXPECT_FALSE(All_Empty(name)) << #name;
#define IGNORE_FIXED(type, name, value, show)
    GAME_STATE_TABLE(EXPECT_CHANGED_VALUE, IGNORE_FIXED, EXPECT_CHANGED_ARRAY)

    Reset_Game_State();
#define EXPECT_INITIAL_VALUE(type, name, initial, show) EXPECT_TRUE(name == initial) << #name;
#define EXPECT_INITIAL_ARRAY(type, name, size, show) EXPECT_TRUE(All_Empty(name)) << #name;
    GAME_STATE_TABLE(EXPECT_INITIAL_VALUE, IGNORE_FIXED, EXPECT_INITIAL_ARRAY)
#undef EXPECT_CHANGED_VALUE
#undef EXPECT_CHANGED_ARRAY
#undef EXPECT_INITIAL_VALUE
#undef EXPECT_INITIAL_ARRAY
#undef IGNORE_FIXED

    // The documented starting values, independently of the table.
    EXPECT_EQ(Selected_Level, 1);
    EXPECT_EQ(Total_Show_Lvl, 12);
    EXPECT_EQ(SELECT_CHARACTER, 2);
    EXPECT_TRUE(IS_Print);
    EXPECT_TRUE(FIRST_SESSION);
    EXPECT_FLOAT_EQ(Max_ScaleX, 1.0f);
    EXPECT_EQ(Device_SIZE, (Window_Size{0.0f, 0.0f}));
}

TEST_F(GameStateTest, StateEventNamesEveryGlobalInTableOrder) {
    std::vector<std::string> names;
#define NAME_OF(type, name, initial, show) names.push_back(#name);
    // The three kinds of row take four arguments each, so one macro serves for all of them and the
    // names come out in table order.
    GAME_STATE_TABLE(NAME_OF, NAME_OF, NAME_OF)
#undef NAME_OF
    snug::TraceEvent state = Recorded_State();
    std::vector<std::string> reported;
    for (const auto& [key, value] : state.fields) reported.push_back(key);
    EXPECT_EQ(reported, names);
    // Those the event used to leave out are among them.
    for (const char* name : {"IS_Print", "IS_AppOpen_Show", "Level_Seq", "Device_SIZE", "Item_Scale",
                             "Max_Side_Thumb", "JSON_NAME", "skeletonData", "sp1"}) {
        EXPECT_NE(state.field(name), nullptr) << name;
    }
}

TEST_F(GameStateTest, StateEventShowsEachKindOfGlobal) {
    Show_Lvl_Thumb[1] = 3;
    Show_Lvl_Thumb[2] = 1;
    Show_Lvl_Thumb[3] = 2;
    Total_Show_Lvl = 3;
    Enter_In_Level[0] = true;
    Enter_In_Level[5] = true;
    Level_Seq[1] = 4;
    Device_SIZE = {1080.0f, 2340.0f};
    Max_ScaleY = 0.5f;
    IS_Print = false;
    JSON_NAME[1] = "Puppy1";
    JSON_NAME[3] = "Puppy3";
    atlas[2] = Changed(atlas[2]);
    sp2 = Changed(sp2);
    Max_Side_Thumb[6] = 9;

    // The lists follow different rules. Show_Lvl_Thumb prints entries 1 to Total_Show_Lvl, here 3,
    // while Enter_In_Level and atlas print the indices that are set. JSON_NAME prints entries 1 to
    // 4 with blanks kept, hence "Puppy1,,Puppy3,".
    const struct {
        const char* field;
        snug::TraceValue want;
    } rows[] = {
        {"Selected_Level", 1},
        {"Total_Level", 12},
        {"Show_Lvl_Thumb", "3,1,2"},
        {"Enter_In_Level", "0,5"},
        {"Level_Seq", "4,0,0,0,0,0,0,0,0,0,0,0"},
        {"Device_SIZE", "1080x2340"},
        {"Max_ScaleY", 0.5},
        {"IS_Print", false},
        {"IS_AppOpen_Show", false},
        {"JSON_NAME", "Puppy1,,Puppy3,"},
        {"atlas", "2"},
        {"skeletonData", ""},
        {"sp1", false},
        {"sp2", true},
        {"Max_Side_Thumb", "0,0,0,0,0,9"},
        {"Item_Scale", 0.6f},
    };
    snug::TraceEvent state = Recorded_State();
    for (const auto& row : rows) {
        const snug::TraceValue* got = state.field(row.field);
        ASSERT_NE(got, nullptr) << row.field;
        // Comparing the JSON forms lets one table hold numbers, booleans and strings.
        EXPECT_EQ(got->toJson(), row.want.toJson()) << row.field;
    }

    // A count of entries that does not fit its array shows no entries rather than reading past it.
    for (int count : {0, -1, 35, 1000}) {
        Total_Show_Lvl = count;
        EXPECT_EQ(Recorded_State().text("Show_Lvl_Thumb"), "") << count;
    }
    // Both hold the address of gToken instead of a real object, so they are cleared before the
    // test ends.
    sp2 = nullptr;
    atlas[2].reset();
}

}  // namespace
