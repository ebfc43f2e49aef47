#pragma once
// Sets (or, with nullopt, removes) one environment variable for as long as the object lives,
// then restores what was there. Calls tzset() both ways so a changed TZ takes effect.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace ovelle::test {

class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : m_name(std::move(name)) {
        if (const char* old = std::getenv(m_name.c_str())) {
            m_old = old;
        }
        Set(value);
    }
    ~ScopedEnv() { Set(m_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(m_name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
        tzset();
    }

    std::string m_name;
    std::optional<std::string> m_old;
};

}  // namespace ovelle::test
