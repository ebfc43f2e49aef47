# Unity builds (the test command turns them on) compile a target's files in batches. Every
# dialog names its layout kControls and kTemplate, so the dialogs of the calling folder are
# compiled on their own.
function(ovelle_dialogs_apart)
  file(GLOB dialogs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Dlg.cpp)
  set_source_files_properties(${dialogs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
