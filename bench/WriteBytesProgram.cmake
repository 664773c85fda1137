# Writes the source of a C++ program that writes, with one fwrite, the bytes that `values` prints
# for the benchmarks' design: the floor of the values command as a whole process.
#   cmake -DPROGRAM=<virir-design> -DOUTPUT=<source.cpp> -P WriteBytesProgram.cmake
execute_process(COMMAND ${PROGRAM} values --high 3k --mid-high 300 --mid-low 3k --low 300
                OUTPUT_FILE ${OUTPUT}.bytes RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "values failed: ${status}")
endif()
file(READ ${OUTPUT}.bytes hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT} "#include <cstdio>\nstatic const unsigned char Bytes[] = {${bytes}};\n"
     "int main() { return std::fwrite(Bytes, 1, sizeof Bytes, stdout) == sizeof Bytes ? 0 : 1; }\n")
