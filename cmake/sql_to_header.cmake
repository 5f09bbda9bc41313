# Writes the text of INPUT into OUTPUT as the C++ string kMigration001.
file(READ "${INPUT}" sql)
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}. Do not edit.\n#pragma once\nnamespace calmora::shell {\ninline constexpr const char* kMigration001 = R\"sql(${sql})sql\";\n}\n")
