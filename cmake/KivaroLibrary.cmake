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

# kivaro_library(name dir [DEPS lib...] [LINKS target...] [EXCLUDE regex...]
#                [ENGINES base...]): a static library
# of every source below dir, linking only the libraries named under DEPS
# (those below it in the stack; see the top CMakeLists.txt) and the outside
# libraries named under LINKS (Qt modules, SQLite, ...), which reach the
# libraries above it too. Sources are globbed so that adding a
# module needs no edit here. Folders of a library nested in another's folder
# (measure/pim inside measure) are separate libraries: their sources are not
# globbed into the enclosing one.
#
# ENGINES names the library's sources that hold no screen (the measurement
# engines and the widget-free code they use), each by its base name in dir:
# base.cpp and base.h, whichever exist. They form a library of their own,
# name_engines, that the library links: compiled with Qt Core's include
# folder alone, without the widgets' precompiled header and never in a unity
# batch with a screen's source, so that an engine reaching for a widget or
# painting type, included or not, fails to build. A file that includes every
# engine header is compiled with them, so a header-only engine is held to the
# same. A new engine is one more base name in the list.
function(kivaro_library name dir)
  cmake_parse_arguments(KL "" "" "DEPS;EXCLUDE;LINKS;ENGINES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h
       ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
  foreach(ex ${KL_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  set(engine_srcs "")
  set(engine_includes "")
  foreach(base ${KL_ENGINES})
    set(found FALSE)
    foreach(ext cpp h)
      if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${base}.${ext})
        list(APPEND engine_srcs ${CMAKE_SOURCE_DIR}/${dir}/${base}.${ext})
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${name}: engine ${base}: neither ${dir}/${base}.cpp nor ${dir}/${base}.h exists")
    endif()
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${base}.h)
      string(APPEND engine_includes "#include \"${dir}/${base}.h\"\n")
    endif()
  endforeach()
  if(engine_srcs)
    list(REMOVE_ITEM srcs ${engine_srcs})
  endif()
  if(NOT srcs)
    # Folder still empty: keep the target so the libraries above can name it.
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${KL_DEPS} ${KL_LINKS})
  if(engine_srcs)
    set(headers ${CMAKE_BINARY_DIR}/engines/${name}_engine_headers.cpp)
    file(CONFIGURE OUTPUT ${headers} CONTENT "// Made by cmake/KivaroLibrary.cmake: every engine header of ${name}.\n${engine_includes}")
    add_library(${name}_engines STATIC ${engine_srcs} ${headers})
    target_include_directories(${name}_engines PUBLIC ${CMAKE_SOURCE_DIR})
    # The libraries below are linked, but their include folders and flags
    # (the widgets' among them) do not reach the engines.
    set(below "")
    foreach(dep ${KL_DEPS})
      list(APPEND below $<LINK_ONLY:${dep}>)
    endforeach()
    target_link_libraries(${name}_engines PUBLIC Qt6::Core ${KL_LINKS} ${below})
    target_link_libraries(${name} PUBLIC ${name}_engines)
    set_target_properties(${name}_engines PROPERTIES KIVARO_PCH_KIND core)
  endif()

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
