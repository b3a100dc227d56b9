# Checks that money code holds no binary floating point: in the files that carry money
# and quantities to a page, `double`, `float`, `toDouble` and `qRound` appear only on
# the lines listed below as not money. A figure there is an ExactAmount, read from the
# decimal the server or the clerk wrote and rounded once, where it prints, by
# roundToPaisa().
# Run as a script:
#   cmake -DSOURCE_DIR=<checkout> -P cmake/money_figures.cmake
# Fails naming each line, with the rule it breaks.
cmake_minimum_required(VERSION 3.16)

# The money code: every file under these folders of src/, and these files.
set(money_folders
    features/sales_documents
)
set(money_files
    base/json_exact.h
    base/json_exact.cpp
    features/billing/pos_receipt_line.h
    features/billing/sales_receipt_preview_fields.h
    shared/documents/amount_in_words.h
    shared/documents/amount_in_words.cpp
)

# The uses that are not money, each "file|text of the line", with why. A line is let
# through when it is in that file and holds that text.
set(not_money
    # Type sizes in points and gaps in points of the roll receipt's layout.
    "features/sales_documents/thermal_receipt.cpp|Node dashedRule(double above, double below)"
    "features/sales_documents/thermal_receipt.cpp|const double base = receipt.is50mm"
    "features/sales_documents/thermal_receipt.cpp|const double nameSize = receipt.is50mm"
    # Type sizes in points of the on-screen preview's pages.
    "features/sales_documents/sales_preview_pages.cpp|QString para(const QString &html, double size"
    "features/sales_documents/sales_preview_pages.cpp|const double base = narrow ? 9 : 11"
    "features/sales_documents/sales_preview_pages.cpp|const double small = base - 2"
    # A JSON number reaches Qt as a double: read once, as the decimal the server wrote.
    "base/json_exact.cpp|value.toDouble()"
)

set(files "")
foreach(folder IN LISTS money_folders)
    file(GLOB_RECURSE found ${SOURCE_DIR}/src/${folder}/*.cpp ${SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND files ${found})
endforeach()
foreach(file IN LISTS money_files)
    if(NOT EXISTS ${SOURCE_DIR}/src/${file})
        message(FATAL_ERROR "The money file src/${file} is gone: list where its code went instead.")
    endif()
    list(APPEND files ${SOURCE_DIR}/src/${file})
endforeach()
list(REMOVE_DUPLICATES files)

set(found "")
foreach(file IN LISTS files)
    file(RELATIVE_PATH shown ${SOURCE_DIR}/src ${file})
    file(STRINGS ${file} lines REGEX "(^|[^A-Za-z0-9_])(double|float|toDouble|qRound|qRound64)([^A-Za-z0-9_]|$)")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" stripped)
        # Comments may name the types they warn against.
        if(stripped MATCHES "^//")
            continue()
        endif()
        set(allowed FALSE)
        foreach(entry IN LISTS not_money)
            string(FIND "${entry}" "|" bar)
            string(SUBSTRING "${entry}" 0 ${bar} entry_file)
            math(EXPR text_start "${bar} + 1")
            string(SUBSTRING "${entry}" ${text_start} -1 entry_text)
            string(FIND "${line}" "${entry_text}" at)
            if(entry_file STREQUAL shown AND NOT at EQUAL -1)
                set(allowed TRUE)
                break()
            endif()
        endforeach()
        if(NOT allowed)
            list(APPEND found "src/${shown}: ${stripped}")
        endif()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n  " shown)
    message(FATAL_ERROR "Binary floating point in money code (hold the figure as an ExactAmount, read "
                        "from its decimal text, and round it once with roundToPaisa() where it is shown; "
                        "or, for what is not money, list the line in cmake/money_figures.cmake with why):\n  "
                        "${shown}")
endif()
