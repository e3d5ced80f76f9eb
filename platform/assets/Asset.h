#pragma once
// Asset: the base of every data asset (settings, descriptors, templates). Assets are made by
// tb::Resources from files under the content folder, owned by it for the whole run, and know the
// resource path they were loaded from.
#include <string>
#include <string_view>

namespace tb {

class Asset {
public:
    Asset() = default;
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // Path under the content folder without the ".json" extension, e.g. "GameSettings/ToySettings".
    const std::string& ResourcePath() const { return _resourcePath; }
    // The last part of the resource path, e.g. "ToySettings".
    std::string_view Name() const {
        const size_t slash = _resourcePath.rfind('/');
        return slash == std::string::npos ? std::string_view(_resourcePath)
                                          : std::string_view(_resourcePath).substr(slash + 1);
    }

private:
    friend class Resources;
    std::string _resourcePath;
};

}  // namespace tb
