#pragma once
// Where bytes go, in order: a file, standard output, a buffer in tests.

#include <cstddef>

namespace zunvelo::platform {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(const char* data, std::size_t size) = 0;
};

}  // namespace zunvelo::platform
