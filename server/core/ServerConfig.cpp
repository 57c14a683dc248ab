#include "ServerConfig.h"

ServerConfig& ServerConfig::current() {
    static ServerConfig config;
    return config;
}
