#pragma once
// "Ovelle.ini": named sections of keys. A missing key reads as "". Every change is written to
// the disk at once, atomically, so the file is never left half-written. A value reads back
// byte for byte as it was written, whatever its length; one that cannot be stored so (it holds
// a line break) is refused rather than cut. Lines the program did not write keep their bytes,
// line ends included.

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

    // The key's value, whole; "" when missing.
    std::string Get(const std::string& section, const std::string& key) const;
    // True when the key is gone from the file afterwards (or was never there).
    bool Delete(const std::string& section, const std::string& key);
    // Deletes the key, then writes the new value. False, with the file unchanged, when the
    // value holds a line break (CR or LF) or the file cannot be written; LastError() says why.
    bool Write(const std::string& section, const std::string& key, const std::string& value);

    // Why the last Write or Delete that failed did so.
    const std::string& LastError() const { return m_lastError; }

private:
    bool Fail(std::string why);

    std::string m_path;
    std::string m_lastError;
};

}  // namespace ovelle
