# Precompiled headers: the Qt, QCoro and standard headers nearly every file includes are parsed once per kind of
# target instead of once per file. Three kinds, each precompiled once in a target of its own and reused by every
# target of that kind (flags agree: all of them take their options from corvane_common): plain (QtCore,
# QtNetwork, QCoro), widgets (plus QtGui and QtWidgets) and tests (plus QtTest). Only system headers go in, named
# with angle brackets: the generated header then holds no path of this checkout, so a clone elsewhere still takes
# every file from the compiler cache, and a change to one of our headers never rebuilds everything.
set(corvane_pch_plain
  <algorithm> <array> <functional> <memory> <optional> <utility> <variant> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QJsonValue> <QList> <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QUrl>
  <QUrlQuery> <QNetworkReply> <QCoroTask>)
set(corvane_pch_widgets ${corvane_pch_plain}
  <QAbstractListModel> <QApplication> <QComboBox> <QGridLayout> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit>
  <QListView> <QMouseEvent> <QPainter> <QPainterPath> <QScrollArea> <QScrollBar> <QStyledItemDelegate>
  <QVBoxLayout> <QWidget>)
set(corvane_pch_tests ${corvane_pch_widgets} <QtTest>)

# Whether `target` links `wanted` directly or through any library it links.
function(corvane_links target wanted out)
  set(seen "")
  set(queue ${target})
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    if(item STREQUAL wanted)
      set(found TRUE)
      break()
    endif()
    get_target_property(type ${item} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${item} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link MATCHES "^\\$<")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Whether a library `target` links itself brings compile options of its own.
function(corvane_own_options target out)
  set(own FALSE)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(TARGET ${link} AND NOT link MATCHES "^(corvane_|Qt6::|QCoro6::)")
      get_target_property(options ${link} INTERFACE_COMPILE_OPTIONS)
      if(options)
        set(own TRUE)
      endif()
    endif()
  endforeach()
  set(${out} ${own} PARENT_SCOPE)
endfunction()

function(corvane_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    corvane_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every C++ library and executable of the build the precompiled headers of its kind. Called once, after
# every target exists, so a new library or test needs nothing for it.
function(corvane_precompile_all)
  # clang refuses a precompiled header built with other defines than the file's (gcc falls back to the text);
  # its only build here, the fuzz targets, is small.
  if(NOT CORVANE_PRECOMPILE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  foreach(kind plain widgets tests)
    set(host corvane_pch_${kind})
    add_library(${host} STATIC ${CMAKE_SOURCE_DIR}/cmake/precompiled.cpp)
    target_precompile_headers(${host} PRIVATE ${corvane_pch_${kind}})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  endforeach()
  set(plain corvane_common Qt6::Core Qt6::Network Qt6::Concurrent QCoro6::Core QCoro6::Network)
  set(widgets ${plain} Qt6::Gui Qt6::Widgets Qt6::Svg)
  target_link_libraries(corvane_pch_plain PRIVATE ${plain})
  target_link_libraries(corvane_pch_widgets PRIVATE ${widgets})
  target_link_libraries(corvane_pch_tests PRIVATE ${widgets} Qt6::Test)

  corvane_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(imported OR target MATCHES "^corvane_pch_" OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
      continue()
    endif()
    # Only targets built on the host layer (QtNetwork, QtConcurrent, QCoro) take the plain headers; the small
    # tools that link Qt alone are left as they are.
    corvane_links(${target} corvane_host host)
    if(NOT host AND NOT target STREQUAL "corvane_host")
      continue()
    endif()
    corvane_links(${target} Qt6::Test tests)
    corvane_links(${target} Qt6::Widgets widgets)
    set(kind plain)
    if(tests)
      set(kind tests)
    elseif(widgets)
      set(kind widgets)
    endif()
    corvane_own_options(${target} own)
    if(own)
      # A target with compile options of its own (e.g. -pthread from pkg-config) cannot use a shared header.
      target_precompile_headers(${target} PRIVATE ${corvane_pch_${kind}})
    else()
      target_precompile_headers(${target} REUSE_FROM corvane_pch_${kind})
    endif()
  endforeach()
endfunction()
