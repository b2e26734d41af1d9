// The page grid and the pen choice while they are not built: a plain screen pushed over the
// colouring page that names itself and pops back at the first tap.
#pragma once

namespace snug {
class Scene;
}

// Traced as "Placeholder_<name>" (e.g. "Placeholder_Colorpage_Level_Screen").
snug::Scene* Create_Colouring_Push_Placeholder(const char* name);
