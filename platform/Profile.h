#pragma once
// "Ovelle.ini": named sections of keys. A missing key reads as "". Every change is written to
// the disk at once, atomically, so the file is never left half-written.

#include <string>
#include <utility>
#include <vector>

namespace ovelle {

class Profile {
public:
    explicit Profile(std::string path);

    // The file named by OVELLE_INI when set, else Ovelle.ini in the per-user configuration
    // directory ($XDG_CONFIG_HOME/ovelle, or ~/.config/ovelle).
    static std::string DefaultPath();

    const std::string& Path() const { return m_path; }

    // The key's value, at most 1022 bytes (the rest is cut); "" when missing.
    std::string Get(const std::string& section, const std::string& key) const;
    void Delete(const std::string& section, const std::string& key);
    // Deletes the key, then writes the new value.
    void Write(const std::string& section, const std::string& key, const std::string& value);

private:
    std::string m_path;
};

}  // namespace ovelle
