// The window, input, audio, network, graphics and archive calls the engine makes, forwarded
// to their libraries through LazyLibrary, so that the tool starts without loading them (and
// the many libraries they load in turn). The tool links with --as-needed: once every function the engine calls
// from a library is forwarded here, the library is no longer loaded at start; a call added
// to the engine and missing here brings the library back at start, which the test
// quonda_tool_start_libraries then reports.

#define CURL_DISABLE_TYPECHECK  // the type-checking macros would rename the definitions below
#include <SDL2/SDL.h>
#include <curl/curl.h>
#include <epoxy/gl.h>
#include <zip.h>

#include <cstdarg>

#include "LazyLibrary.h"

namespace {

// These objects need no start-up code: the constructor is constexpr and takes only a string
// literal, so the name, the unset flag and the null handle are in place before any static
// constructor runs. A forward called from another file's static initializer therefore finds its
// library object ready. Nothing closes a handle again, which keeps the function addresses stored
// by the forwards valid until the process ends.
tool::LazyLibrary sdl("libSDL2-2.0.so.0");
// Besides the QUONDA_FORWARD lines that name it, QUONDA_FORWARD_ONE_VALUE uses this object by name
// in its body, so renaming it means changing that macro too. Every curl forward must go through
// this one object: the handles made by curl_easy_init and the lists made by curl_slist_append have
// to come back to the same loaded library that created them.
tool::LazyLibrary curl("libcurl.so.4");
// This library is asked for two kinds of symbol. epoxy_gl_version is a function, and symbol()
// gives its address to call. The GL entries are pointer variables, and symbol() gives the address
// of the variable, which GlForward has to read before it can call. Casting one kind as the other
// would compile and then jump into data or read code as a pointer.
tool::LazyLibrary epoxy("libepoxy.so.0");
// The number in the name picks the library's binary interface and must fit the zip.h used to
// compile. Callers provide the zip_stat_t and zip_error_t structures themselves, with the layout
// from that header, and calls such as zip_stat_init and zip_error_init_with_code write into them.
// A library with another layout would fill the wrong bytes without any error at load time.
tool::LazyLibrary libzip("libzip.so.4");

}  // namespace

// Defines the library function `name` as a call of the same function in `lib`, looked up on
// its first call.
#define QUONDA_FORWARD(lib, ret, name, params, args)                                     \
    extern "C" ret name params {                                                         \
        static const auto real = reinterpret_cast<decltype(&::name)>(lib.symbol(#name)); \
        return real args;                                                                \
    }

// This line defines SDL_CloseAudioDevice(dev): its first call asks
// sdl.symbol("SDL_CloseAudioDevice"), and later calls reuse the stored pointer. The local static
// makes that first lookup happen once even when threads race. The lookup goes through the
// library's own handle, so it finds the library's function and not this forward, which would call
// itself forever. The compiler checks the parameter types against the header, but not the order in
// the last list: writing (window, h, w) for SDL_GetWindowSize would compile and swap the results.
QUONDA_FORWARD(sdl, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
QUONDA_FORWARD(sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
               (title, x, y, w, h, flags))
QUONDA_FORWARD(sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
QUONDA_FORWARD(sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
QUONDA_FORWARD(sdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
QUONDA_FORWARD(sdl, void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
QUONDA_FORWARD(sdl, int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
QUONDA_FORWARD(sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
QUONDA_FORWARD(sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval))
QUONDA_FORWARD(sdl, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
QUONDA_FORWARD(sdl, void, SDL_GameControllerClose, (SDL_GameController * c), (c))
QUONDA_FORWARD(sdl, SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * c), (c))
QUONDA_FORWARD(sdl, const char*, SDL_GameControllerName, (SDL_GameController * c), (c))
QUONDA_FORWARD(sdl, SDL_GameController*, SDL_GameControllerOpen, (int joystickIndex), (joystickIndex))
QUONDA_FORWARD(sdl, SDL_AudioStatus, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID dev), (dev))
QUONDA_FORWARD(sdl, char*, SDL_GetClipboardText, (void), ())
QUONDA_FORWARD(sdl, const char*, SDL_GetError, (void), ())
QUONDA_FORWARD(sdl, SDL_Keycode, SDL_GetKeyFromScancode, (SDL_Scancode scancode), (scancode))
QUONDA_FORWARD(sdl, Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
QUONDA_FORWARD(sdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
QUONDA_FORWARD(sdl, const char*, SDL_GetWindowTitle, (SDL_Window * window), (window))
QUONDA_FORWARD(sdl, void, SDL_HideWindow, (SDL_Window * window), (window))
QUONDA_FORWARD(sdl, int, SDL_Init, (Uint32 flags), (flags))
QUONDA_FORWARD(sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
QUONDA_FORWARD(sdl, SDL_bool, SDL_IsGameController, (int joystickIndex), (joystickIndex))
// The virtual pad's calls, which some builds link into the tool (the sanitizer build does).
QUONDA_FORWARD(sdl, int, SDL_JoystickAttachVirtualEx, (const SDL_VirtualJoystickDesc* desc), (desc))
QUONDA_FORWARD(sdl, void, SDL_JoystickClose, (SDL_Joystick * joystick), (joystick))
QUONDA_FORWARD(sdl, int, SDL_JoystickDetachVirtual, (int deviceIndex), (deviceIndex))
QUONDA_FORWARD(sdl, SDL_JoystickID, SDL_JoystickGetDeviceInstanceID, (int deviceIndex), (deviceIndex))
QUONDA_FORWARD(sdl, SDL_Joystick*, SDL_JoystickOpen, (int deviceIndex), (deviceIndex))
QUONDA_FORWARD(sdl, int, SDL_JoystickSetVirtualAxis, (SDL_Joystick * joystick, int axis, Sint16 value),
               (joystick, axis, value))
QUONDA_FORWARD(sdl, int, SDL_JoystickSetVirtualButton, (SDL_Joystick * joystick, int button, Uint8 value),
               (joystick, button, value))
QUONDA_FORWARD(sdl, int, SDL_NumJoysticks, (void), ())
QUONDA_FORWARD(sdl, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
QUONDA_FORWARD(sdl, SDL_AudioDeviceID, SDL_OpenAudioDevice,
               (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                int allowedChanges),
               (device, iscapture, desired, obtained, allowedChanges))
QUONDA_FORWARD(sdl, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pauseOn), (dev, pauseOn))
QUONDA_FORWARD(sdl, int, SDL_PollEvent, (SDL_Event * event), (event))
QUONDA_FORWARD(sdl, void, SDL_Quit, (void), ())
QUONDA_FORWARD(sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
QUONDA_FORWARD(sdl, SDL_bool, SDL_ResetHint, (const char* name), (name))
QUONDA_FORWARD(sdl, int, SDL_SetClipboardText, (const char* text), (text))
QUONDA_FORWARD(sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
QUONDA_FORWARD(sdl, SDL_bool, SDL_SetHintWithPriority, (const char* name, const char* value, SDL_HintPriority priority),
               (name, value, priority))
QUONDA_FORWARD(sdl, int, SDL_SetRelativeMouseMode, (SDL_bool enabled), (enabled))
QUONDA_FORWARD(sdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
QUONDA_FORWARD(sdl, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
QUONDA_FORWARD(sdl, void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))
QUONDA_FORWARD(sdl, int, SDL_ShowCursor, (int toggle), (toggle))
QUONDA_FORWARD(sdl, Uint32, SDL_WasInit, (Uint32 flags), (flags))
QUONDA_FORWARD(sdl, void, SDL_free, (void* mem), (mem))

QUONDA_FORWARD(curl, void, curl_easy_cleanup, (CURL * handle), (handle))
QUONDA_FORWARD(curl, CURL*, curl_easy_init, (void), ())
QUONDA_FORWARD(curl, CURLcode, curl_easy_perform, (CURL * handle), (handle))
QUONDA_FORWARD(curl, const char*, curl_easy_strerror, (CURLcode code), (code))
QUONDA_FORWARD(curl, CURLcode, curl_global_init, (long flags), (flags))
QUONDA_FORWARD(curl, curl_slist*, curl_slist_append, (curl_slist * list, const char* data), (list, data))
QUONDA_FORWARD(curl, void, curl_slist_free_all, (curl_slist * list), (list))

// The two calls with a variable argument take exactly one value after the option (Key): a
// long, a pointer or a 64-bit offset, each passed in one 64-bit integer slot, which a pointer
// read carries on unchanged.
#define QUONDA_FORWARD_ONE_VALUE(name, Key)                                                           \
    extern "C" CURLcode name(CURL* handle, Key key, ...) {                                            \
        static const auto real = reinterpret_cast<CURLcode (*)(CURL*, Key, ...)>(curl.symbol(#name)); \
        va_list rest;                                                                                 \
        va_start(rest, key);                                                                          \
        void* value = va_arg(rest, void*);                                                            \
        va_end(rest);                                                                                 \
        return real(handle, key, value);                                                              \
    }

QUONDA_FORWARD_ONE_VALUE(curl_easy_setopt, CURLoption)
QUONDA_FORWARD_ONE_VALUE(curl_easy_getinfo, CURLINFO)

QUONDA_FORWARD(libzip, void, zip_discard, (zip_t * archive), (archive))
QUONDA_FORWARD(libzip, int, zip_error_code_zip, (const zip_error_t* error), (error))
QUONDA_FORWARD(libzip, void, zip_error_fini, (zip_error_t * error), (error))
QUONDA_FORWARD(libzip, void, zip_error_init_with_code, (zip_error_t * error, int code), (error, code))
QUONDA_FORWARD(libzip, const char*, zip_error_strerror, (zip_error_t * error), (error))
QUONDA_FORWARD(libzip, int, zip_fclose, (zip_file_t * file), (file))
QUONDA_FORWARD(libzip, int, zip_file_get_external_attributes,
               (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t* system, zip_uint32_t* attributes),
               (archive, index, flags, system, attributes))
QUONDA_FORWARD(libzip, zip_error_t*, zip_file_get_error, (zip_file_t * file), (file))
QUONDA_FORWARD(libzip, const char*, zip_file_strerror, (zip_file_t * file), (file))
QUONDA_FORWARD(libzip, zip_file_t*, zip_fopen_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags),
               (archive, index, flags))
QUONDA_FORWARD(libzip, zip_int64_t, zip_fread, (zip_file_t * file, void* buffer, zip_uint64_t size),
               (file, buffer, size))
QUONDA_FORWARD(libzip, zip_error_t*, zip_get_error, (zip_t * archive), (archive))
QUONDA_FORWARD(libzip, zip_int64_t, zip_get_num_entries, (zip_t * archive, zip_flags_t flags), (archive, flags))
QUONDA_FORWARD(libzip, zip_t*, zip_open, (const char* path, int flags, int* error), (path, flags, error))
QUONDA_FORWARD(libzip, int, zip_stat_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat),
               (archive, index, flags, stat))
QUONDA_FORWARD(libzip, void, zip_stat_init, (zip_stat_t * stat), (stat))
QUONDA_FORWARD(libzip, const char*, zip_strerror, (zip_t * archive), (archive))

QUONDA_FORWARD(epoxy, int, epoxy_gl_version, (void), ())

namespace {

// The graphics library offers each GL function as a pointer variable, which it points at the
// driver's function on first use. The tool defines those variables itself, each pointing at
// a call through the library's own variable, found on the first call.
template <class Name, class Pointer>
struct GlForward;
// Splits the pointer type from the header into its result R and its arguments A, so that call can
// have exactly the same signature; a type that is not such a function pointer matches only the
// undefined template above and does not compile. Name keeps functions with equal signatures apart.
// glEnable and glDisable both take one GLenum and return nothing, so without Name they would share
// one call and its static pointer, and whichever ran first would serve both.
template <class Name, class R, class... A>
struct GlForward<Name, R(EPOXY_CALLSPEC*)(A...)> {
    // The engine's glClear(mask) is a macro for epoxy_glClear(mask), a call through the variable
    // defined below. It lands here, goes on through the library's variable of the same name, and
    // ends in the driver's glClear. Being a static member, this function has a plain address that
    // fits the variable, with no object behind it. Arguments are taken and passed on by value,
    // which is enough for GL's numbers and pointers; the memory behind a pointer is not copied.
    static R EPOXY_CALLSPEC call(A... a) {
        using Pointer = R(EPOXY_CALLSPEC*)(A...);
        // The symbol is a variable, so what comes back is the address of a function pointer, one
        // level more than in QUONDA_FORWARD. That is also why static_cast is enough here, while a
        // function address needs reinterpret_cast. Only this address is kept, and it stays the
        // same while the library is loaded. The lookup runs on the first call of this one GL
        // function, and the first lookup of all also opens the library.
        static Pointer* const real = static_cast<Pointer*>(epoxy.symbol(Name::symbol));
        // Reads the library's variable again on every call, because its value changes. At first it
        // points at the library's resolver, which finds the driver's function, stores it in the
        // variable and calls it; the second call then reads the driver's address directly. A copy
        // taken once on the first call would keep going through the resolver. The resolver needs a
        // current GL context, so the first GL call must come after SDL_GL_MakeCurrent or
        // SDL_GL_CreateContext.
        return (*real)(a...);
    }
};

}  // namespace

// The name is used only next to # or ##, which keeps the preprocessor from expanding it. This
// matters because epoxy/gl.h defines glClear as a macro for epoxy_glClear: passed on through
// another macro, the name would expand first and give epoxy_epoxy_glClear. The variable's type is
// taken from the header's declaration, so a name the header lacks does not compile. Its initial
// value is a function's address, a constant, so the variable can be called through before any
// static constructor has run, and setting it opens no library.
#define QUONDA_FORWARD_GL(name)                                                                 \
    namespace {                                                                                 \
    struct Name_##name {                                                                        \
        static constexpr const char* symbol = "epoxy_" #name;                                   \
    };                                                                                          \
    }                                                                                           \
    extern "C" {                                                                                \
    decltype(epoxy_##name) epoxy_##name = GlForward<Name_##name, decltype(epoxy_##name)>::call; \
    }

// Each line takes the bare GL name and needs no parameter list, since the type comes from the
// header. This one defines epoxy_glActiveTexture, pointing at GlForward<Name_glActiveTexture,
// ...>::call. The order of the lines has no effect, but a name may appear only once, as a second
// line would define its struct and its variable again. A misspelt name is caught when compiling; a
// name the header knows but the loaded library lacks ends the program only when that function is
// first called.
QUONDA_FORWARD_GL(glActiveTexture)
QUONDA_FORWARD_GL(glAttachShader)
QUONDA_FORWARD_GL(glBeginQuery)
QUONDA_FORWARD_GL(glBindBuffer)
QUONDA_FORWARD_GL(glBindFramebuffer)
QUONDA_FORWARD_GL(glBindRenderbuffer)
QUONDA_FORWARD_GL(glBindSampler)
QUONDA_FORWARD_GL(glBindTexture)
QUONDA_FORWARD_GL(glBindVertexArray)
QUONDA_FORWARD_GL(glBlendEquationSeparate)
QUONDA_FORWARD_GL(glBlendFuncSeparate)
QUONDA_FORWARD_GL(glBlitFramebuffer)
QUONDA_FORWARD_GL(glBufferData)
QUONDA_FORWARD_GL(glBufferSubData)
QUONDA_FORWARD_GL(glCheckFramebufferStatus)
QUONDA_FORWARD_GL(glClear)
QUONDA_FORWARD_GL(glClearColor)
QUONDA_FORWARD_GL(glClearDepth)
QUONDA_FORWARD_GL(glClearStencil)
QUONDA_FORWARD_GL(glColorMaski)
QUONDA_FORWARD_GL(glCompileShader)
QUONDA_FORWARD_GL(glCreateProgram)
QUONDA_FORWARD_GL(glCreateShader)
QUONDA_FORWARD_GL(glCullFace)
QUONDA_FORWARD_GL(glDeleteBuffers)
QUONDA_FORWARD_GL(glDeleteFramebuffers)
QUONDA_FORWARD_GL(glDeleteProgram)
QUONDA_FORWARD_GL(glDeleteQueries)
QUONDA_FORWARD_GL(glDeleteRenderbuffers)
QUONDA_FORWARD_GL(glDeleteSamplers)
QUONDA_FORWARD_GL(glDeleteShader)
QUONDA_FORWARD_GL(glDeleteTextures)
QUONDA_FORWARD_GL(glDeleteVertexArrays)
QUONDA_FORWARD_GL(glDepthFunc)
QUONDA_FORWARD_GL(glDepthMask)
QUONDA_FORWARD_GL(glDisable)
QUONDA_FORWARD_GL(glDisableVertexAttribArray)
QUONDA_FORWARD_GL(glDrawBuffer)
QUONDA_FORWARD_GL(glDrawBuffers)
QUONDA_FORWARD_GL(glDrawElements)
QUONDA_FORWARD_GL(glEnable)
QUONDA_FORWARD_GL(glEnableVertexAttribArray)
QUONDA_FORWARD_GL(glEndQuery)
QUONDA_FORWARD_GL(glFramebufferRenderbuffer)
QUONDA_FORWARD_GL(glFramebufferTexture2D)
QUONDA_FORWARD_GL(glFrontFace)
QUONDA_FORWARD_GL(glGenBuffers)
QUONDA_FORWARD_GL(glGenFramebuffers)
QUONDA_FORWARD_GL(glGenQueries)
QUONDA_FORWARD_GL(glGenRenderbuffers)
QUONDA_FORWARD_GL(glGenSamplers)
QUONDA_FORWARD_GL(glGenTextures)
QUONDA_FORWARD_GL(glGenVertexArrays)
QUONDA_FORWARD_GL(glGenerateMipmap)
QUONDA_FORWARD_GL(glGetActiveAttrib)
QUONDA_FORWARD_GL(glGetActiveUniform)
QUONDA_FORWARD_GL(glGetAttribLocation)
QUONDA_FORWARD_GL(glGetFramebufferAttachmentParameteriv)
QUONDA_FORWARD_GL(glGetIntegerv)
QUONDA_FORWARD_GL(glGetProgramInfoLog)
QUONDA_FORWARD_GL(glGetProgramiv)
QUONDA_FORWARD_GL(glGetQueryObjectui64v)
QUONDA_FORWARD_GL(glGetShaderInfoLog)
QUONDA_FORWARD_GL(glGetShaderiv)
QUONDA_FORWARD_GL(glGetUniformLocation)
QUONDA_FORWARD_GL(glLinkProgram)
QUONDA_FORWARD_GL(glPixelStorei)
QUONDA_FORWARD_GL(glReadBuffer)
QUONDA_FORWARD_GL(glReadPixels)
QUONDA_FORWARD_GL(glRenderbufferStorage)
QUONDA_FORWARD_GL(glSamplerParameteri)
QUONDA_FORWARD_GL(glScissor)
QUONDA_FORWARD_GL(glShaderSource)
QUONDA_FORWARD_GL(glStencilFuncSeparate)
QUONDA_FORWARD_GL(glStencilMask)
QUONDA_FORWARD_GL(glStencilMaskSeparate)
QUONDA_FORWARD_GL(glStencilOpSeparate)
QUONDA_FORWARD_GL(glTexImage2D)
QUONDA_FORWARD_GL(glTexImage3D)
QUONDA_FORWARD_GL(glTexParameteri)
QUONDA_FORWARD_GL(glTexParameteriv)
QUONDA_FORWARD_GL(glTexSubImage2D)
QUONDA_FORWARD_GL(glTexSubImage3D)
QUONDA_FORWARD_GL(glUniform1fv)
QUONDA_FORWARD_GL(glUniform1i)
QUONDA_FORWARD_GL(glUniform1iv)
QUONDA_FORWARD_GL(glUniform2fv)
QUONDA_FORWARD_GL(glUniform2iv)
QUONDA_FORWARD_GL(glUniform3fv)
QUONDA_FORWARD_GL(glUniform3iv)
QUONDA_FORWARD_GL(glUniform4fv)
QUONDA_FORWARD_GL(glUniform4iv)
QUONDA_FORWARD_GL(glUniformMatrix2fv)
QUONDA_FORWARD_GL(glUniformMatrix3fv)
QUONDA_FORWARD_GL(glUniformMatrix4fv)
QUONDA_FORWARD_GL(glUseProgram)
QUONDA_FORWARD_GL(glVertexAttribPointer)
QUONDA_FORWARD_GL(glViewport)
