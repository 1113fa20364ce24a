# Fails when a file of dir, outside the folders of the list skip, includes a header whose
# include line matches pattern.
function(check_sources_except dir skip pattern what)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
  foreach(f ${files})
    set(skipped FALSE)
    foreach(s ${skip})
      if(f MATCHES "^${SOURCE_DIR}/${s}/")
        set(skipped TRUE)
      endif()
    endforeach()
    if(skipped)
      continue()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "${pattern}")
        message(SEND_ERROR "${f} includes ${what}: ${line}")
      endif()
    endforeach()
  endforeach()
endfunction()

# Fails when a layer includes something it must not know about.
function(check_sources dir pattern what)
  check_sources_except(${dir} "" "${pattern}" "${what}")
endfunction()

check_sources(songcore "[<\"/](Q[A-Za-z]+|qt[A-Za-z]*/|RtMidi|fluidsynth)" "a toolkit or device library")
check_sources(platform/mm "[<\"/](Q[A-Za-z]+|songcore|ui/)" "a toolkit or a library above it")

# The program reaches Qt only through the window library (the developer tools of app/tools
# excepted), and its reader, writer and command line use no window at all.
check_sources_except(app "app/tools" "[<\"](Q[A-Za-z]+|qt[A-Za-z]*/|RtMidi|fluidsynth)" "a toolkit or device library")
check_sources(app/midifile "[<\"](ui/|frame/|editors/|cli/)" "a window or the command line")
check_sources(app/cli "[<\"](ui/|frame/seq|editors/)" "a window")

# Private headers stay private: nobody outside a library includes its internals.
foreach(dir songcore platform app tests bench fuzz)
  check_sources_except(${dir} "songcore" "engine_internal\\.h" "the engine's private header")
  check_sources_except(${dir} "platform/ui" "[<\"/](surface|widgets|window_internal)\\.h" "the window library's private headers")
  check_sources_except(${dir} "platform/mm" "[<\"]internal/" "the multimedia library's private headers")
endforeach()

# The dynamic section of a library (its NEEDED entries) into out.
function(dynamic_section library out)
  execute_process(COMMAND readelf -d ${library} OUTPUT_VARIABLE dyn RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${library}")
  endif()
  set(${out} "${dyn}" PARENT_SCOPE)
endfunction()

dynamic_section(${SONGCORE_LIB} dyn)
if(dyn MATCHES "libQt|librtmidi|libfluidsynth")
  message(SEND_ERROR "libsongcore links a toolkit or device library:\n${dyn}")
endif()

# FluidSynth is loaded when a synth is made, and RtMidi (with libjack and libasound) comes with a
# module loaded when the devices are first listed; neither is linked: a process that does not
# play nor list the devices does not map them and the libraries they need.
dynamic_section(${MM_LIB} dyn)
if(NOT dyn MATCHES "NEEDED")
  message(FATAL_ERROR "readelf's list of ${MM_LIB} names no library it needs:\n${dyn}")
endif()
if(dyn MATCHES "libfluidsynth")
  message(SEND_ERROR "the multimedia library links FluidSynth instead of loading it on first use:\n${dyn}")
endif()
if(dyn MATCHES "librtmidi|libjack|libasound")
  message(SEND_ERROR "the multimedia library links RtMidi, JACK or ALSA instead of loading its module of ports:\n${dyn}")
endif()
dynamic_section(${MM_RTMIDI_MODULE} dyn)
if(NOT dyn MATCHES "librtmidi")
  message(FATAL_ERROR "readelf's list of ${MM_RTMIDI_MODULE} lacks librtmidi, which it links:\n${dyn}")
endif()

# The song library and the multimedia library are linked by every process of ours, the reader
# and writer too: neither starts the iostream machinery (std::ios_base::Init, which a static
# initialiser of any file including <iostream> calls) nor makes a process pay for it.
foreach(library ${SONGCORE_LIB} ${MM_LIB})
  execute_process(COMMAND readelf --dyn-syms -W ${library} OUTPUT_VARIABLE syms RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT syms MATCHES "FUNC")
    message(FATAL_ERROR "readelf lists no dynamic symbol of ${library}")
  endif()
  if(syms MATCHES "_ZNSt8ios_base4InitC[12]Ev")
    message(SEND_ERROR "${library} includes <iostream> somewhere: its static initialiser starts the iostream machinery in every process that links it")
  endif()
endforeach()
