#pragma once
// The study sheet, from the chapter list and the fact list alike: asks for a filled-in "Q_"
// question sheet, checks it against its "A_" answer sheet and writes the "S_" study sheet of
// the items answered wrongly or not at all.

namespace ovelle {

void CreateStudySheet();

}  // namespace ovelle
