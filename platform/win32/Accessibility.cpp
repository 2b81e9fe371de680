// SPDX-License-Identifier: MIT
#include "platform/win32/Accessibility.h"

#include <initguid.h>
#include <oleacc.h>

#include <new>

namespace {

// COM and the accessibility libraries are loaded on the first request for an object: most runs
// meet no accessibility client, and loading them at start-up costs every run.
struct OleLibraries {
    // Each pointer takes its type from the system header's own declaration, so a call through it
    // is checked like a direct one. It stays null when the library or the export is missing.
    decltype(&CoInitializeEx) coInitializeEx = nullptr;
    decltype(&CoUninitialize) coUninitialize = nullptr;
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&SysAllocString) sysAllocString = nullptr;
    // True from a successful CoInitializeEx until EndAccessibility, so that each successful start
    // is matched by one CoUninitialize.
    bool comStarted = false;
};
// NamedAccessible calls through these pointers without checking them, so an object may only be
// made after Ole() has returned non-null.
OleLibraries ole;
// Set before the first attempt and never cleared: a failed load is not repeated on every later
// request.
bool oleTried = false;

// Function is deduced from the member passed in. The cast by way of void (*)() lets the generic
// pointer of GetProcAddress become the exact type without a compiler warning about mismatched
// function types.
template <class Function> void Find(HMODULE module, const char* name, Function& function) {
    function =
        module
            ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
            : nullptr;
}

// The libraries, with COM started in this (the windows') thread; nullptr when that fails.
const OleLibraries* Ole() {
    if (!oleTried) {
        oleTried = true;
        // The module handles are not kept and the libraries not freed, so the pointers stay valid
        // until the process ends.
        const HMODULE ole32 = LoadLibraryW(L"ole32.dll");
        const HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
        const HMODULE oleaut32 = LoadLibraryW(L"oleaut32.dll");
        Find(ole32, "CoInitializeEx", ole.coInitializeEx);
        Find(ole32, "CoUninitialize", ole.coUninitialize);
        Find(oleacc, "CreateStdAccessibleObject", ole.createStdAccessibleObject);
        Find(oleacc, "LresultFromObject", ole.lresultFromObject);
        Find(oleaut32, "SysAllocString", ole.sysAllocString);
        // CoInitializeEx runs only if CoUninitialize was found too, since a start must be undone
        // later. S_FALSE (COM already started in this thread) passes SUCCEEDED and also needs its
        // CoUninitialize; RPC_E_CHANGED_MODE does not pass and must not get one.
        ole.comStarted = ole.coInitializeEx && ole.coUninitialize &&
                         SUCCEEDED(ole.coInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    // Worked out on every call, not just the first: once EndAccessibility has cleared comStarted,
    // the answer is nullptr although the pointers are still set.
    const bool usable = ole.comStarted && ole.createStdAccessibleObject && ole.lresultFromObject &&
                        ole.sysAllocString;
    return usable ? &ole : nullptr;
}

// CHILDID_SELF is 0, so VT_I4 with 0 is the object itself, while VT_I4 with 3 is its third child
// and goes to the standard object.
bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The window's standard client object under another name. Every call goes to the standard
// object but the name of the object itself; the name is held by value, so the object may
// outlive the control that made it (a client keeps it as long as it likes).
class NamedAccessible final : public IAccessible, public IOleWindow {
public:
    // The object with one reference, or nullptr.
    static NamedAccessible* Create(HWND window, const std::wstring& name) {
        auto* object = new NamedAccessible(window, name);
        // The reference returned in inner_ belongs to the new object, whose destructor gives it
        // back.
        if (FAILED(ole.createStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                 reinterpret_cast<void**>(&object->inner_)))) {
            // Drops the only reference, which deletes the object; the destructor allows for inner_
            // still being null.
            object->Release();
            return nullptr;
        }
        return object;
    }

    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        // IUnknown is reachable through both base classes, at different addresses. COM compares
        // objects by their IUnknown pointer, so it has to come from the same base every time, here
        // IAccessible.
        if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDispatch)) ||
            IsEqualIID(riid, __uuidof(IAccessible))) {
            *object = static_cast<IAccessible*>(this);
        } else if (IsEqualIID(riid, __uuidof(IOleWindow))) {
            // Lets clients find the window without walking up to the window object.
            *object = static_cast<IOleWindow*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied first because references_ is gone after the delete.
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return inner_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        // The ids handed out are the standard object's, which is why Invoke can pass any call it
        // does not answer itself straight on to inner_.
        return inner_->GetIDsOfNames(riid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrongArgument) override {
        // A late-bound read of the name must not reach the standard object's own name.
        if (id == DISPID_ACC_NAME && (flags & DISPATCH_PROPERTYGET) && parameters &&
            parameters->cNamedArgs == 0 && NamesSelf(*parameters)) {
            // The caller wants no value; a string made here would have no owner to free it.
            if (!result) {
                return S_OK;
            }
            // Set before the name is fetched, so that a failure leaves the caller an empty result
            // with nothing to free.
            result->vt = VT_EMPTY;
            BSTR name = nullptr;
            const HRESULT hr = get_accName(Self(), &name);
            if (SUCCEEDED(hr)) {
                // The string now belongs to the result, and the caller frees it by clearing the
                // variant.
                result->vt = VT_BSTR;
                result->bstrVal = name;
            }
            return hr;
        }
        return inner_->Invoke(id, riid, locale, flags, parameters, result, exception,
                              wrongArgument);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return inner_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return inner_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return inner_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!IsSelf(child)) {
            return inner_->get_accName(child, name);
        }
        if (!name) {
            return E_POINTER;
        }
        *name = ole.sysAllocString(name_.c_str());
        // An empty name still gives a valid, zero-length string and S_OK; null means that memory
        // ran out.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return inner_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return inner_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return inner_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return inner_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return inner_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        // Goes to the standard object and leaves name_ as it is, so get_accName keeps answering
        // with the name given at creation.
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (!window) {
            return E_POINTER;
        }
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    NamedAccessible(HWND window, const std::wstring& name) : window_(window), name_(name) {}
    // Private, so that the object can only end through Release.
    ~NamedAccessible() {
        if (inner_) {
            inner_->Release();
        }
    }

    static VARIANT Self() {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        return self;
    }
    // The call's only argument, the child, is left out or the object itself.
    static bool NamesSelf(const DISPPARAMS& parameters) {
        if (parameters.cArgs == 0) {
            return true;
        }
        // Any other shape of call is left to the standard object to judge.
        if (parameters.cArgs != 1 || !parameters.rgvarg) {
            return false;
        }
        const VARIANT& child = parameters.rgvarg[0];
        // Automation callers mark an omitted optional argument with VT_ERROR and
        // DISP_E_PARAMNOTFOUND; it counts as the object itself.
        return IsSelf(child) || (child.vt == VT_ERROR && child.scode == DISP_E_PARAMNOTFOUND);
    }

    // Starts at 1, the reference that Create returns to its caller.
    ULONG references_ = 1;
    HWND window_;
    std::wstring name_;
    // Set by Create before anyone else sees the object; the forwarding methods rely on that and do
    // not check it.
    IAccessible* inner_ = nullptr;
};

} // namespace

LRESULT AnswerAccessibleObject(HWND window, const std::wstring& name, WPARAM wParam,
                               LPARAM lParam) {
    // OBJID_CLIENT is -4. In a 64-bit process it may arrive sign-extended or zero-extended, so
    // only the low 32 bits are compared: both forms give 0xFFFFFFFC.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) {
        return 0;
    }
    const OleLibraries* libraries = Ole();
    if (!libraries) {
        return 0;
    }
    NamedAccessible* object = NamedAccessible::Create(window, name);
    if (!object) {
        return 0;
    }
    // The result holds its own reference; ours goes, so the client's is the last one.
    const LRESULT result = libraries->lresultFromObject(__uuidof(IAccessible), wParam,
                                                        static_cast<IAccessible*>(object));
    object->Release();
    // LresultFromObject reports failure as an error HRESULT in the result, for example 0x8007000E.
    // That must not reach the client as an answer, so it becomes 0.
    return FAILED(static_cast<HRESULT>(result)) ? 0 : result;
}

void EndAccessibility() {
    // A second call does nothing, nor does one in a run where COM was never started.
    if (ole.comStarted) {
        ole.comStarted = false;
        ole.coUninitialize();
    }
}
