# Writes the source of a C++ program that writes, with one fwrite, the bytes that `values` prints
# for the benchmarks' design: the floor of the values command as a whole process. With
# -DSTREAM=ON it writes them with one write to std::cout instead, so that it loads the C++
# runtime and sets up its streams as every C++ program that prints through them does.
#   cmake -DPROGRAM=<virir-design> -DOUTPUT=<source.cpp> [-DSTREAM=ON] -P WriteBytesProgram.cmake
execute_process(COMMAND ${PROGRAM} values --high 3k --mid-high 300 --mid-low 3k --low 300
                OUTPUT_FILE ${OUTPUT}.bytes RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "values failed: ${status}")
endif()
file(READ ${OUTPUT}.bytes hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
if(STREAM)
    file(WRITE ${OUTPUT} "#include <iostream>\nstatic const unsigned char Bytes[] = {${bytes}};\n"
         "int main() {\n"
         "    const auto* text = reinterpret_cast<const char*>(Bytes);\n"
         "    return std::cout.write(text, sizeof Bytes).flush() ? 0 : 1;\n}\n")
else()
    file(WRITE ${OUTPUT} "#include <cstdio>\nstatic const unsigned char Bytes[] = {${bytes}};\n"
         "int main() { return std::fwrite(Bytes, 1, sizeof Bytes, stdout) == sizeof Bytes ? 0 : 1; }\n")
endif()
