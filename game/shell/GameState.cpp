/*
 * Expands GAME_STATE_TABLE for three jobs: defining the globals, resetting them and recording them
 * in the trace. Each job supplies its own row macros and undefines them afterwards, so the same
 * rows can be expanded again with another meaning. The show column names a helper from the unnamed
 * namespace that turns a global into a TraceValue, so a row with a new kind of value may need a
 * new helper there.
 */
#include "game/shell/GameState.h"

#include <iterator>
#include <string>
#include <type_traits>

#include "engine/log.h"
#include "engine/trace.h"
#include "game/shell/DeepLink.h"

#define GAME_STATE_DEFINE_VALUE(type, name, initial, show) type name = initial;
// The extern declaration in the header gives this const external linkage; without it a
// namespace-scope const would be private to this file.
#define GAME_STATE_DEFINE_FIXED(type, name, value, show) const type name = value;
#define GAME_STATE_DEFINE_ARRAY(type, name, size, show) type name[size] = {};
GAME_STATE_TABLE(GAME_STATE_DEFINE_VALUE, GAME_STATE_DEFINE_FIXED, GAME_STATE_DEFINE_ARRAY)
#undef GAME_STATE_DEFINE_VALUE
#undef GAME_STATE_DEFINE_FIXED
#undef GAME_STATE_DEFINE_ARRAY

namespace {

// ---- How each global shows in the `state` event -------------------------------------------------

template <class T>
snug::TraceValue Show_Value(const T& value) {
    return snug::TraceValue(value);
}

snug::TraceValue Show_Size(const Window_Size& size) {
    return snug::TraceValue(snug::formatText("%gx%g", size.width, size.height));
}

// Only whether the pointer is set is recorded, since an address would differ from run to run.
template <class T>
snug::TraceValue Show_Set(const T& pointer) {
    return snug::TraceValue(pointer != nullptr);
}

// Strings need this overload because std::to_string does not take them; it wins over the template
// for a std::string.
std::string Item_Text(const std::string& item) { return item; }
template <class T>
std::string Item_Text(const T& item) {
    return std::to_string(item);
}

// Entries 1..count of a 1-based array as a comma list; nothing when count does not fit the array.
auto Show_List(int count) {
    // Returns a callable, so a row's show entry can be Show_List(6) and still be applied to the
    // array as show(name). The count is captured when the event is recorded, so Total_Show_Lvl
    // gives its current value.
    return [count](const auto& values) {
        const int size = static_cast<int>(std::size(values));
        std::string out;
        // Element 0 is not listed, so an array of 35 takes counts 1 to 34; 35 would read past the
        // end.
        if (count < 1 || count >= size) return snug::TraceValue(out);
        for (int i = 1; i <= count; ++i) {
            if (i > 1) out.push_back(',');
            out.append(Item_Text(values[i]));
        }
        return snug::TraceValue(out);
    };
}

// The indices whose entry is set (true, or not null) as a comma list.
template <class T, size_t N>
snug::TraceValue Show_Set_Entries(const T (&values)[N]) {
    // Indices count from 0 here: {false, true, false, true} gives "1,3".
    std::string out;
    for (size_t i = 0; i < N; ++i) {
        if (!static_cast<bool>(values[i])) continue;
        if (!out.empty()) out.push_back(',');
        out.append(std::to_string(i));
    }
    return snug::TraceValue(out);
}

// Assigning T{} to a shared_ptr element also releases its share of the object, so the skeleton
// data may be freed here.
template <class T, size_t N>
void Clear_Entries(T (&values)[N]) {
    for (T& value : values) value = T{};
}

}  // namespace

std::string Unlock_Puppy_Key(int puppy) {
    return snug::formatText(Key_Unlock_Puppy_Format, puppy);
}

void Reset_Game_State() {
    Reset_Deep_Link();  // a new game handles the same link again
// Expands to plain assignments in table order; the FIXED form expands to nothing because a const
// cannot be assigned.
#define GAME_STATE_RESET_VALUE(type, name, initial, show) name = initial;
#define GAME_STATE_RESET_FIXED(type, name, value, show)
#define GAME_STATE_RESET_ARRAY(type, name, size, show) Clear_Entries(name);
    GAME_STATE_TABLE(GAME_STATE_RESET_VALUE, GAME_STATE_RESET_FIXED, GAME_STATE_RESET_ARRAY)
#undef GAME_STATE_RESET_VALUE
#undef GAME_STATE_RESET_FIXED
#undef GAME_STATE_RESET_ARRAY
}

void Record_Game_State() {
// #name makes the variable's own name the field name, so renaming a global also renames its field
// in the trace.
#define GAME_STATE_FIELD(type, name, initial, show) {#name, show(name)},
    snug::Trace::instance().record("state", {GAME_STATE_TABLE(GAME_STATE_FIELD, GAME_STATE_FIELD, GAME_STATE_FIELD)});
#undef GAME_STATE_FIELD
}
