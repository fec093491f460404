# Checks every #include "folder/..." of every source file against the table
# of allowed folder pairs, and that only os/ includes the headers of SDL2,
# FFmpeg, FreeType and POSIX. Run as
#   cmake -DROOT=<source tree> -DTABLE=<allowed.txt> -P check_layers.cmake
# It names every include that breaks a floor and fails when there is one.
# A line "door folder: folder/face.h" gives a folder one door: files outside
# it include that header and no other of the folder's.
if(NOT ROOT OR NOT TABLE)
  message(FATAL_ERROR "usage: cmake -DROOT=<tree> -DTABLE=<table> -P check_layers.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# A line "folder: ..." names a floor's folder; "folder/room: ..." a room
# inside one. A room's files may include only the folders and rooms its line
# names (the folder's own name there means the files at the folder's top,
# outside every room); anything else, including a folder's rooms, from any
# folder its line names.
file(STRINGS "${TABLE}" lines REGEX "^[A-Za-z_]+(/[A-Za-z_]+)?:")
set(folders)
set(rooms)
foreach(line ${lines})
  string(REGEX MATCH "^([A-Za-z_/]+):(.*)$" _ "${line}")
  set(key "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" allowed)
  separate_arguments(allowed)
  string(REPLACE "/" "__" var "${key}")
  set(allowed_${var} ${key} ${allowed})
  if(key MATCHES "/")
    list(APPEND rooms ${key})
  else()
    list(APPEND folders ${key})
  endif()
endforeach()

# The folders with one door, and each door.
file(STRINGS "${TABLE}" doorLines REGEX "^door [A-Za-z_]+:")
foreach(line ${doorLines})
  string(REGEX MATCH "^door ([A-Za-z_]+):(.*)$" _ "${line}")
  string(STRIP "${CMAKE_MATCH_2}" door)
  set(door_${CMAKE_MATCH_1} "${door}")
endforeach()

# The folders of the tree that includes can name: the table's and any other
# top-level folder (a folder the table does not know is not allowed).
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
set(known ${folders})
foreach(e ${entries})
  if(IS_DIRECTORY "${ROOT}/${e}")
    list(APPEND known ${e})
  endif()
endforeach()
list(REMOVE_DUPLICATES known)

set(system_only "SDL|libav|libsw|ft2build|freetype|unistd\\.h|sys/|dlfcn\\.h|fcntl\\.h|pthread\\.h|dirent\\.h|signal\\.h")
set(problems 0)
foreach(folder ${folders})
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.inc")
  foreach(src ${sources})
    # The file's room, if it stands in one.
    set(from "${folder}")
    if(src MATCHES "^([A-Za-z_]+/[A-Za-z_]+)/")
      list(FIND rooms "${CMAKE_MATCH_1}" isRoom)
      if(isRoom GREATER -1)
        set(from "${CMAKE_MATCH_1}")
      endif()
    endif()
    string(REPLACE "/" "__" fromVar "${from}")
    file(STRINGS "${ROOT}/${src}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(inc ${includes})
      if(inc MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(path "${CMAKE_MATCH_1}")
        if(path MATCHES "\\.\\./")
          message("layers: ${src} includes \"${path}\": name the folder instead of climbing out of one")
          math(EXPR problems "${problems} + 1")
        elseif(path MATCHES "^([A-Za-z_]+)/")
          set(target "${CMAKE_MATCH_1}")
          list(FIND known ${target} isFolder)
          # The room the include lands in, if any.
          set(targetRoom "")
          if(path MATCHES "^([A-Za-z_]+/[A-Za-z_]+)/")
            list(FIND rooms "${CMAKE_MATCH_1}" isRoom)
            if(isRoom GREATER -1)
              set(targetRoom "${CMAKE_MATCH_1}")
            endif()
          endif()
          string(REGEX REPLACE "/.*" "" fromFolder "${from}")
          if(from MATCHES "/" AND target STREQUAL fromFolder)
            # From a room into its own folder: the room landed in, or the
            # folder's top, by name.
            if(targetRoom)
              set(named "${targetRoom}")
            else()
              set(named "${target}")
            endif()
            list(FIND allowed_${fromVar} ${named} isAllowed)
          else()
            list(FIND allowed_${fromVar} ${target} isAllowed)
            set(named "${target}")
          endif()
          if(isFolder GREATER -1 AND isAllowed EQUAL -1)
            message("layers: ${src} includes \"${path}\": ${from}/ may not include ${named}/")
            math(EXPR problems "${problems} + 1")
          elseif(DEFINED door_${target} AND NOT fromFolder STREQUAL target AND NOT path STREQUAL door_${target})
            message("layers: ${src} includes \"${path}\": ${target}/ opens to the other folders only through ${door_${target}}")
            math(EXPR problems "${problems} + 1")
          endif()
        endif()
      elseif(NOT folder STREQUAL "os" AND NOT folder STREQUAL "data" AND inc MATCHES "<(${system_only})")
        string(REGEX MATCH "<[^>]*>" header "${inc}")
        message("layers: ${src} includes ${header}: only os/ touches the system's libraries")
        math(EXPR problems "${problems} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "layers: ${problems} include(s) break the floors (table: ${TABLE})")
endif()
message("layers: every include keeps to the floors")
