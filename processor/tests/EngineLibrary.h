#pragma once

#include <NorvaneProcessor/IProcessorFactory.h>

#include <dlfcn.h>

#include <memory>
#include <stdexcept>
#include <string>

// The engine library opened by path, the way the bundle opens it.
class EngineLibrary
{
public:
    EngineLibrary()
        : mHandle(dlopen(TARSEL_PROCESSOR_LIBRARY, RTLD_NOW | RTLD_LOCAL))
    {
        if (!mHandle)
            throw std::runtime_error(std::string("cannot open the engine library: ") + dlerror());
        mEntry = reinterpret_cast<Norvane::Processor::GetProcessorFactoryFunction>(
            dlsym(mHandle, Norvane::Processor::kGetProcessorFactoryName));
    }
    ~EngineLibrary() { dlclose(mHandle); }
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    void* Handle() const { return mHandle; }
    Norvane::Processor::GetProcessorFactoryFunction Entry() const { return mEntry; }

    std::unique_ptr<Norvane::Processor::IProcessorFactory> MakeFactory() const
    {
        return std::unique_ptr<Norvane::Processor::IProcessorFactory>(mEntry());
    }

private:
    void* mHandle;
    Norvane::Processor::GetProcessorFactoryFunction mEntry = nullptr;
};

inline std::unique_ptr<Norvane::Processor::IProcessor_V9> MakeProcessor(Norvane::Processor::IProcessorFactory& factory)
{
    // The factory hands out the base interface; the reported version promises the rest.
    return std::unique_ptr<Norvane::Processor::IProcessor_V9>(
        static_cast<Norvane::Processor::IProcessor_V9*>(factory.CreateProcessor()));
}
