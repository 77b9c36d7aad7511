# The layers the build keeps: a lower library must not reach, through anything it links, a
# library of a higher layer (Qt Widgets, say). The walk runs once the whole project is configured,
# so a link added later in another folder counts too.

# The targets that `target` links, directly or through any of them, in `out`; for each one
# reached, `<out>_via_<name>` names the target whose links brought it in.
function(_trazeline_link_closure target out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    set(links "")
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${current} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # Generator expressions ($<LINK_ONLY:...>, per-configuration links) are read for every
      # target name in them: the check would rather see too much than too little.
      string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)?" names "${link}")
      foreach(name IN LISTS names)
        if(TARGET ${name} AND NOT DEFINED via_${name})
          set(via_${name} ${current})
          list(APPEND pending ${name})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
  foreach(name IN LISTS seen)
    if(DEFINED via_${name})
      set(${out}_via_${name} ${via_${name}} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

function(_trazeline_check_forbidden target forbidden)
  _trazeline_link_closure(${target} closure)
  foreach(name IN LISTS forbidden)
    if(name IN_LIST closure)
      set(chain ${name})
      set(link ${name})
      while(DEFINED closure_via_${link})
        set(link ${closure_via_${link}})
        list(PREPEND chain ${link})
      endwhile()
      list(JOIN chain " -> " chain)
      message(FATAL_ERROR
        "${target} links ${name} (${chain}); it belongs to a lower layer, which must not "
        "depend on ${name}. Move the code that needs it up into a higher library.")
    endif()
  endforeach()
endfunction()

# Fails the configuration if `target` links any of the targets listed in `forbidden` (a list),
# directly or indirectly, once the project is configured.
function(trazeline_forbid_in_link_closure target forbidden)
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
      CALL _trazeline_check_forbidden [[${target}]] [[${forbidden}]])")
endfunction()

# The include folders of every installed Qt module (QtCore, QtGui, QtWidgets, ...), found beside
# Qt Core's own.
function(_trazeline_qt_module_dirs out)
  get_target_property(core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(root "")
  foreach(dir IN LISTS core_dirs)
    if(dir MATCHES "^(.*)/QtCore$")
      set(root "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT root)
    message(FATAL_ERROR "the include folder of Qt Core is not among ${core_dirs}")
  endif()
  file(GLOB modules LIST_DIRECTORIES true "${root}/Qt*")
  list(FILTER modules EXCLUDE REGEX "\\.[^/]*$") # files, not module folders (the path may hold dots)
  set(${out} ${modules} PARENT_SCOPE)
endfunction()

# Checks the includes of the source folder `folder` (under src/) before `target` is compiled:
# the build fails when one of its files includes a header of a Qt module other than those named
# after QT (the module names without "Qt": Core, SerialPort, ...; ANY for every module), or a
# header from one of the folders named after ABOVE. The rules go to <build>/layers/<folder>.cmake,
# which the layer tests read too.
function(trazeline_check_includes target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "QT;ABOVE")
  set(forbidden "")
  if(NOT "ANY" IN_LIST arg_QT)
    _trazeline_qt_module_dirs(modules)
    foreach(dir IN LISTS modules)
      get_filename_component(module "${dir}" NAME)
      string(REGEX REPLACE "^Qt" "" module "${module}")
      if(NOT module IN_LIST arg_QT)
        list(APPEND forbidden "${dir}")
      endif()
    endforeach()
  endif()
  set(source_dir "${PROJECT_SOURCE_DIR}/src")
  set(rules "${PROJECT_BINARY_DIR}/layers/${folder}.cmake")
  file(CONFIGURE OUTPUT "${rules}" CONTENT [[
set(FOLDER "@folder@")
set(SOURCE_DIR "@source_dir@")
set(QT_FORBIDDEN_DIRS "@forbidden@")
set(ABOVE "@arg_ABOVE@")
]] @ONLY)
  get_target_property(files ${target} SOURCES)
  get_target_property(files_dir ${target} SOURCE_DIR)
  list(TRANSFORM files PREPEND "${files_dir}/" REGEX "^[^/$]")
  set(stamp "${PROJECT_BINARY_DIR}/layers/${folder}.checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} "-DRULES=${rules}" -P "${PROJECT_SOURCE_DIR}/cmake/IncludeCheck.cmake"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${files} "${rules}" "${PROJECT_SOURCE_DIR}/cmake/IncludeCheck.cmake"
    COMMENT "Checking the includes of src/${folder}/"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_includes)
endfunction()
