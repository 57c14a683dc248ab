#pragma once
class Router;
// Every module's permission keys and routes, registered on one router. Throws std::logic_error when
// a route names a permission key no module declared, or two routes take the same paths.
void registerRoutes(Router& router);
