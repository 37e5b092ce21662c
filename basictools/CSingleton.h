#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// One process-wide instance of T, created on first use from any thread.
// T derives from CSingleton<T> and has a default constructor.
template <class T>
class CSingleton
{
public:
    virtual ~CSingleton() = default;

    static T& GetInstance()
    {
        // Fast path: the logger asks for its instance before every log call.
        if (sReady.load())
            return *sInstance;
        std::lock_guard lock(sClassMutex);
        if (!sReady.load())
        {
            sInstance = std::unique_ptr<T>(new T());
            sReady.store(true);
        }
        return *sInstance;
    }

    // Callers make sure nobody still uses the instance.
    static void DestroyInstance()
    {
        std::lock_guard lock(sClassMutex);
        if (sReady.load())
        {
            std::unique_ptr<T> doomed = std::move(sInstance);
            doomed.reset();
            sReady.store(false);
        }
    }

protected:
    CSingleton() = default;

private:
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

    static inline std::mutex sClassMutex;
    static inline std::atomic<bool> sReady{false};
    static inline std::unique_ptr<T> sInstance;
};

// A singleton that lives only while somebody holds a Ref; the last Ref released destroys it
// and the next one taken builds a fresh instance.
template <class T>
class CRefCountedSingleton : public CSingleton<T>
{
public:
    class Ref
    {
    public:
        Ref()
        {
            std::lock_guard lock(sCountMutex);
            if (sCount++ == 0)
                CSingleton<T>::GetInstance();
        }
        Ref(const Ref&) : Ref() {}
        Ref& operator=(const Ref&) { return *this; }
        virtual ~Ref()
        {
            std::lock_guard lock(sCountMutex);
            if (--sCount == 0)
                CSingleton<T>::DestroyInstance();
        }
    };

protected:
    CRefCountedSingleton() = default;

private:
    static inline std::mutex sCountMutex;
    static inline std::int64_t sCount = 0;
};
