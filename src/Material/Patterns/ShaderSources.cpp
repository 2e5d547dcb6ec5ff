#include "Material/Patterns/ShaderSources.h"

#include "Core/Exception.h"
#include "Core/Resources/CompiledResources.h"
#include "Core/Threads/Mutex.h"

#include <map>

namespace Ormel::Mtl {

extern const Core::CompiledResourceTable materialShaderResources;

const std::string& getShaderSource(const std::string& name) {
    // Unpacked once each; the texts live for the whole process.
    static Core::Mutex* const mutex = new Core::Mutex();
    static auto* const unpacked = new std::map<std::string, std::string>();
    Core::ThreadLock lock(*mutex);
    if (const auto found = unpacked->find(name); found != unpacked->end())
        return found->second;
    for (std::size_t i = 0; i < materialShaderResources.count; ++i) {
        const Core::NamedCompiledResource& entry = materialShaderResources.entries[i];
        if (name == entry.name)
            return (*unpacked)[name] = Core::joinResourceChunks(entry.resource);
    }
    throw ExceptionCore("no shader source named %s", "", "", 0, name.c_str());
}

} // namespace Ormel::Mtl
