/*
 * Stands in for the plug-in object so that parameter actions can run against plain maps, and makes
 * the sound files they may load. Tests fill the public maps directly, hand the controller to an
 * action, then read back the values and the ordered change log. Every write made through the
 * controller, by an action or by a test's edit, takes the same route: store, log, notify. The file
 * writer is independent of the controller and binds its library functions at run time.
 */
#pragma once

// A small real controller for the parameter actions: a map of values whose one change path stores
// the value and notifies the listeners registered on it, as the plug-in object does.

#include "DynamicLibrary.h"
#include "Params/ParamChangeOrigin.h"
#include "actions/ActionOriginCounter.h"
#include "actions/IActionsController.h"
#include "actions/IParamAction.h"

#include <sndfile.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport {

using namespace Norvane::WrapperLib;

class TestActionsController : public IActionsController
{
public:
    struct Change
    {
        std::int32_t origin;
        ParamId id;
        ParamValue value;
    };

    std::optional<ParamValue> GetParamValue(ParamId id) const override
    {
        const auto found = mValues.find(id);
        return found == mValues.end() ? std::nullopt : std::optional(found->second);
    }
    void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) override
    {
        mValues[id] = value;
        // Stored and logged before anyone is told, so a listener that reads the parameter back
        // sees the new value, and a change it makes in turn is logged after this one. Setting an
        // equal value is logged and notified too.
        mChanges.push_back({origin, id, value});
        const auto listeners = mListeners.find(id);
        // Walks a copy of the list, because a callback may register another listener on this id
        // and reallocate the original; the newcomer first hears the next change.
        if (listeners != mListeners.end())
            for (IParamListener* listener : std::vector(listeners->second))
                listener->OnParamChanged(id, value, origin);
    }
    // Keeps a bare pointer, so the listener must outlive later changes to this id. Registering
    // twice means being called twice.
    void AddParamListener(ParamId id, IParamListener& listener) override { mListeners[id].push_back(&listener); }
    std::int32_t TakeNextActionId() override { return mOrigins.TakeNext(); }
    std::function<ParamId(const std::string&)> GetFunParamNameToId(std::uint32_t /*slot*/) const override
    {
        // Looks names up when called, so names added later are found; the function must not
        // outlive this controller.
        return [this](const std::string& name) {
            const auto found = mNames.find(name);
            return found == mNames.end() ? kNoParamId : found->second;
        };
    }
    bool HasPresets() const override { return mHasPresets; }
    std::string GetUserSamplesFolder() const override { return mUserSamplesFolder; }

    // A change made from outside the actions (an edit, a preset load).
    void Edit(ParamId id, const ParamValue& value) { SetParamValue(kOriginHost, id, value); }
    std::string Text(ParamId id) const
    {
        const std::optional<ParamValue> value = GetParamValue(id);
        if (!value || !value->IsData())
            return "<none>";
        // The explicit length keeps zero bytes and needs no terminator.
        return {reinterpret_cast<const char*>(value->GetData()), static_cast<std::size_t>(value->GetLength())};
    }
    std::size_t ListenerCount() const
    {
        std::size_t count = 0;
        for (const auto& entry : mListeners)
            count += entry.second.size();
        return count;
    }

    std::map<std::string, ParamId> mNames;
    std::map<ParamId, ParamValue> mValues;
    std::map<ParamId, std::vector<IParamListener*>> mListeners;
    std::vector<Change> mChanges;
    ActionOriginCounter mOrigins;
    bool mHasPresets = true;
    std::string mUserSamplesFolder;
};

inline ParamValue DataValue(const std::string& bytes)
{
    ParamValue value;
    value.SetData(bytes.data(), bytes.size());
    return value;
}

// Writes real audio files through libsndfile, opened by name like the plug-in opens it.
class AudioFileWriter
{
public:
    AudioFileWriter()
    {
        if (!mLibrary.LoadLib("libsndfile.so.1", false))
            throw std::runtime_error("libsndfile.so.1 is needed by the tests");
        // decltype takes only the signature from the header, so the tests need no link to
        // libsndfile.
        mOpen = reinterpret_cast<decltype(&sf_open)>(mLibrary.GetFunction("sf_open", false));
        mWrite = reinterpret_cast<decltype(&sf_writef_short)>(mLibrary.GetFunction("sf_writef_short", false));
        mClose = reinterpret_cast<decltype(&sf_close)>(mLibrary.GetFunction("sf_close", false));
    }

    // A mono 16-bit sine-ish ramp of frames frames; format is SF_FORMAT_WAV or SF_FORMAT_AIFF.
    void Write(const std::string& path, int format, int frames = 4410) const
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = format | SF_FORMAT_PCM_16;
        SNDFILE* file = mOpen(path.c_str(), SFM_WRITE, &info);
        if (!file)
            throw std::runtime_error("cannot write " + path);
        std::vector<short> samples(static_cast<std::size_t>(frames));
        // A sawtooth that stays within a short: frame 540 gives 19980, frame 541 wraps from 20017
        // to 17.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<short>((i * 37) % 20000);
        mWrite(file, samples.data(), frames);
        mClose(file);
    }

private:
    // Must stay loaded as long as the three pointers below are used.
    Norvane::DynamicLibrary mLibrary;
    decltype(&sf_open) mOpen = nullptr;
    decltype(&sf_writef_short) mWrite = nullptr;
    decltype(&sf_close) mClose = nullptr;
};

} // namespace TestSupport
