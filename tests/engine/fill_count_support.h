// The fill count read back by drawing tests: a backend opened while SNUG_FILL_COUNT names a file
// writes a row there for every draw it makes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace snug::testing {

struct FillRow {
    long frame = 0;
    std::string what;
    bool blended = false;
    double pixels = 0;
};

// Every row of a fill count file, in the order drawn.
inline std::vector<FillRow> readFillRows(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<FillRow> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string frame, surface, what, blended, pixels;
        std::getline(fields, frame, ',');
        std::getline(fields, surface, ',');
        std::getline(fields, what, ',');
        std::getline(fields, blended, ',');
        std::getline(fields, pixels, ',');
        rows.push_back({std::stol(frame), what, blended == "1", std::stod(pixels)});
    }
    return rows;
}

// A drawing fixture whose backend counts its fill into a file of the test's writable folder.
template <class Base>
class WithFillCount : public Base {
protected:
    void SetUp() override {
        countPath_ = std::filesystem::path(this->writable_.path()) / "fill.csv";
        setenv("SNUG_FILL_COUNT", countPath_.c_str(), 1);
        Base::SetUp();
    }
    void TearDown() override {
        Base::TearDown();
        unsetenv("SNUG_FILL_COUNT");
    }
    std::vector<FillRow> fillRows() const { return readFillRows(countPath_); }

    std::filesystem::path countPath_;
};

}  // namespace snug::testing
