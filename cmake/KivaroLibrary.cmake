# Precompiled headers: the standard and Qt headers most sources include,
# parsed once per build rather than once per source. GCC takes a precompiled
# header only with the flags and macros it was made with, so the first widget
# library makes one and the widget libraries above it reuse it;
# tests/CMakeLists.txt adds one for the tests (with GoogleTest). The libraries
# that link Qt Core only (platform, core, foundation) have none: their sources
# include little beyond the standard headers, and loading a precompiled header
# costs them more than it saves. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds
# without any, which also shows a source that leans on one for an include of
# its own.
set(KIVARO_PCH_WIDGETS
    <algorithm> <atomic> <chrono> <cmath> <cstdio> <cstdlib> <cstring> <functional>
    <memory> <mutex> <string> <thread> <vector>
    <QApplication> <QButtonGroup> <QCheckBox> <QDialog> <QElapsedTimer> <QEvent> <QGroupBox>
    <QImage> <QLabel> <QLineEdit> <QMouseEvent> <QMutexLocker> <QObject> <QPainter> <QPushButton>
    <QRadioButton> <QString> <QTimer> <QWidget>)

# The precompiled header of a target: made from headers by the first target
# of a kind, reused by the later ones.
function(kivaro_precompile target kind)
  get_property(host GLOBAL PROPERTY KIVARO_PCH_HOST_${kind})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY KIVARO_PCH_HOST_${kind} ${target})
  endif()
endfunction()

# kivaro_library(name dir [DEPS lib...] [LINKS target...] [FORMS_ALONE]): a static library
# of every source below dir, linking only the libraries named under DEPS
# (those below it in the stack; see the top CMakeLists.txt) and the outside
# libraries named under LINKS (Qt modules, SQLite, ...), which reach the
# libraries above it too. Sources are globbed so that adding a
# module needs no edit here. Folders of a library nested in another's folder
# (measure/pim inside measure) are separate libraries: their sources are not
# globbed into the enclosing one.
function(kivaro_library name dir)
  cmake_parse_arguments(KL "FORMS_ALONE" "" "DEPS;EXCLUDE;LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h
       ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
  foreach(ex ${KL_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs)
    # Folder still empty: keep the target so the libraries above can name it.
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  if(KL_FORMS_ALONE)
    # The forms' files (frm_*) of this library each keep their own fonts and
    # helpers under the same file-local names: in a unity build they compile
    # one by one.
    set(forms ${srcs})
    list(FILTER forms INCLUDE REGEX "/frm_[^/]*\\.cpp$")
    if(forms)
      set_source_files_properties(${forms} TARGET_DIRECTORY ${name} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${KL_DEPS} ${KL_LINKS})

  # A library links the widgets when it names them or a library below does.
  set(kind core)
  foreach(dep ${KL_DEPS})
    get_target_property(dep_kind ${dep} KIVARO_PCH_KIND)
    if(dep_kind STREQUAL "widgets")
      set(kind widgets)
    endif()
  endforeach()
  if("Qt6::Widgets" IN_LIST KL_LINKS)
    set(kind widgets)
  endif()
  set_target_properties(${name} PROPERTIES KIVARO_PCH_KIND ${kind})
  if(kind STREQUAL "widgets")
    kivaro_precompile(${name} widgets ${KIVARO_PCH_WIDGETS})
  endif()
endfunction()
