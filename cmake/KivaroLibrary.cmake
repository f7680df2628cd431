# kivaro_library(name dir): a static library of every source below dir.
# Sources are globbed so that adding a module needs no edit here.
set(KIVARO_LIBRARIES "" CACHE INTERNAL "")

function(kivaro_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h
       ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/main/main\\.cpp$")
  if(NOT srcs)
    # Folder still empty: keep the target so the link group stays the same.
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${dir})
  target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::Gui Qt6::Core
                        SQLite::SQLite3 PNG::PNG PkgConfig::JANSSON PkgConfig::FFTW3F Threads::Threads)
  set(KIVARO_LIBRARIES ${KIVARO_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

# Every library may call every other one; kivaro_all links them as one group
# that the linker rescans, and it is what executables and tests link.
function(kivaro_link_group)
  add_library(kivaro_all INTERFACE)
  string(REPLACE ";" "," libs "${KIVARO_LIBRARIES}")
  target_link_libraries(kivaro_all INTERFACE "$<LINK_GROUP:RESCAN,${libs}>")
endfunction()
