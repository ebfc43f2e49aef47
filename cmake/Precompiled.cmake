# Precompiled headers for the targets that include Qt's widget headers or GoogleTest: parsing
# those headers again in every file is most of what compiling such a file costs. A compiler
# launcher (ccache) is taken to mean an incremental developer build, where a precompiled header
# would make every file miss the cache; there they stay off unless asked for.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(ovelle_pch_default OFF)
else()
  set(ovelle_pch_default ON)
endif()
option(OVELLE_PCH "Precompile the Qt and GoogleTest headers" ${ovelle_pch_default})

set(OVELLE_PCH_STD <algorithm> <functional> <map> <memory> <optional> <string> <vector>)
set(OVELLE_PCH_QT <QApplication> <QDialog> <QFont> <QLabel> <QLineEdit> <QPlainTextEdit>
    <QPointer> <QPushButton> <QString> <QStyle> <QTimer> <QWidget>)

# ovelle_precompile(TARGET [QT] [GTEST] | TARGET FROM OTHER)
# FROM reuses OTHER's precompiled header, which saves compiling it once more; OTHER must be
# compiled with the same options.
function(ovelle_precompile target)
  if(NOT OVELLE_PCH)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT;GTEST" "FROM" "")
  if(arg_FROM)
    target_precompile_headers(${target} REUSE_FROM ${arg_FROM})
    return()
  endif()
  set(headers ${OVELLE_PCH_STD})
  if(arg_QT)
    list(APPEND headers ${OVELLE_PCH_QT})
  endif()
  if(arg_GTEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
